/*
 * Forwards clicks on a Button of the same object to the game event bus, under a name set in
 * content. Awake finds the button and subscribes, OnClicked sends, and OnDestroy ends the
 * subscription through the stored reference.
 */
#include "platform/ui/game_event_button.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/game_events.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::GameEventButton)

namespace Platform::UI {

void GameEventButton::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("eventName", &GameEventButton::eventName);
}

void GameEventButton::Awake() {
    Button* button = GetComponent<Button>();
    if (button == nullptr) {
        Log::Error(Format("GameEventButton '{0}': no Button on its object, |{1}| is never sent", GetGameObject().Path(),
                          eventName));
        return;
    }
    if (eventName.empty()) Log::Error(Format("GameEventButton '{0}': no event name", GetGameObject().Path()));
    // Set only once a button was found, so OnDestroy has nothing to undo after the early return
    // above.
    _button.Value = button;
    _subscription.Value = button->OnClick.Subscribe(this, &GameEventButton::OnClicked);
}

void GameEventButton::OnDestroy() {
    if (Button* button = _button.Value.Get()) button->OnClick.Unsubscribe(_subscription.Value);
}

void GameEventButton::OnClicked() {
    // The name is read at click time, so SetEventName also affects later clicks.
    if (eventName.empty() || !IsActiveAndEnabled()) return;
    GameEvents::Send(eventName);
}

}  // namespace Platform::UI
