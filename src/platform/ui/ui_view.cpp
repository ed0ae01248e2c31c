/*
 * Moves a view between hidden and visible. Show and Hide pick the direction, Update advances
 * _progress between 0 and 1, Apply turns it into alpha, scale and input flags, and Finish settles
 * the end state and announces it. Named game events lead to the same Show and Hide calls. Finish
 * comes last in each of these paths because its handlers may start the next transition.
 */
#include "platform/ui/ui_view.h"

#include "platform/core/engine_state.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/game_events.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::UIView)

namespace Platform::UI {

void UIView::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("visibleAtStart", &UIView::visibleAtStart);
    r.Field("showDuration", &UIView::showDuration);
    r.Field("hideDuration", &UIView::hideDuration);
    r.Field("fade", &UIView::fade);
    r.Field("hiddenScale", &UIView::hiddenScale);
    r.Field("deactivateWhenHidden", &UIView::deactivateWhenHidden);
    r.Field("showOnEvents", &UIView::showOnEvents);
    r.Field("hideOnEvents", &UIView::hideOnEvents);
}

namespace {
Event<UIView&, bool>& ShownOrHidden() {
    // One event per thread: a handler added on one thread does not hear of views shown on another.
    thread_local Event<UIView&, bool> event;
    return event;
}
// The constant's value is not used; its initialiser hands over the clearing callback during static
// initialisation.
[[maybe_unused]] const bool kDropsWithEngine = ResetWithEngine([] { ShownOrHidden().Clear(); });
}  // namespace

Event<UIView&, bool>& UIView::AnyShownOrHidden() { return ShownOrHidden(); }

CanvasGroup& UIView::Group() {
    if (auto* group = GetComponent<CanvasGroup>()) return *group;
    return GetGameObject().AddComponent<CanvasGroup>();
}

void UIView::Awake() {
    _baseScale = GetTransform().LocalScale();
    // The negated comparison also catches NaN, which a test for less than zero would let through.
    if (!(showDuration >= 0.f) || !(hideDuration >= 0.f)) {
        Log::Error(Format("UIView '{0}': durations |{1}|, |{2}| must not be negative, 0 used", Name(), showDuration,
                          hideDuration));
        if (!(showDuration >= 0.f)) showDuration = 0.f;
        if (!(hideDuration >= 0.f)) hideDuration = 0.f;
    }
    (void)Group();
    Subscribe();
    // A Show() before the first activation wins over the authored start state.
    if (!visibleAtStart && _state != ViewState::Showing) {
        // This mutes only AnyShownOrHidden; OnHidden is still invoked when the view starts hidden.
        _starting = true;  // the authored start state is no change to announce
        Hide(true);
        _starting = false;
    } else {
        Apply();
    }
}

void UIView::Subscribe() {
    auto& subs = _subscriptions.Value;
    if (!subs.empty()) return;
    for (const std::string& name : showOnEvents) {
        if (name.empty()) {
            Log::Error(Format("UIView '{0}': an empty name in showOnEvents is skipped", GetGameObject().Path()));
            continue;
        }
        subs.push_back(GameEvents::Listen(this, name, [this] { Show(); }));
    }
    for (const std::string& name : hideOnEvents) {
        if (name.empty()) {
            Log::Error(Format("UIView '{0}': an empty name in hideOnEvents is skipped", GetGameObject().Path()));
            continue;
        }
        subs.push_back(GameEvents::Listen(this, name, [this] { Hide(); }));
    }
}

void UIView::AddShowEvent(std::string name) {
    // The name is copied into the list first, because the next line moves it away.
    showOnEvents.push_back(name);
    _subscriptions.Value.push_back(GameEvents::Listen(this, std::move(name), [this] { Show(); }));
}

void UIView::AddHideEvent(std::string name) {
    hideOnEvents.push_back(name);
    _subscriptions.Value.push_back(GameEvents::Listen(this, std::move(name), [this] { Hide(); }));
}

void UIView::SetDurations(float showSeconds, float hideSeconds) {
    // One bad value refuses both, so the durations change together or not at all.
    if (!(showSeconds >= 0.f && hideSeconds >= 0.f)) {
        Log::Error(Format("UIView '{0}': durations |{1}|, |{2}| refused, they must not be negative", Name(), showSeconds,
                          hideSeconds));
        return;
    }
    showDuration = showSeconds;
    hideDuration = hideSeconds;
}

void UIView::Show(bool instant) {
    if (_state == ViewState::Visible) {
        // A visible view whose object was switched off is only activated again, with no transition
        // and no event.
        if (!GetGameObject().ActiveSelf()) GetGameObject().SetActive(true);
        return;
    }
    // Set before the object is activated, because activation can run Awake, which hides a view not
    // authored as visible unless it finds Showing here.
    _state = ViewState::Showing;
    if (!GetGameObject().ActiveSelf()) GetGameObject().SetActive(true);
    if (instant || showDuration <= 0.f) {
        _progress = 1.f;
        Apply();
        Finish();
        return;
    }
    // _progress is not reset, so a show that interrupts a hide goes on from where it was: at 0.4
    // with a duration of 0.5 seconds, 0.3 seconds remain.
    Apply();
}

void UIView::Hide(bool instant) {
    if (_state == ViewState::Hidden) return;
    _state = ViewState::Hiding;
    // Only a running view can animate.
    if (instant || hideDuration <= 0.f || !GetGameObject().ActiveInHierarchy()) {
        _progress = 0.f;
        Apply();
        Finish();
        return;
    }
    Apply();
}

void UIView::Update() {
    // Unscaled time keeps views moving while the game's time scale is zero.
    const float dt = Time::UnscaledDeltaTime();
    if (_state == ViewState::Showing) {
        // SetDurations may set the duration to 0 during a transition; the check avoids dividing by
        // it and ends the transition at once.
        _progress = showDuration > 0.f ? _progress + dt / showDuration : 1.f;
        if (_progress >= 1.f) {
            _progress = 1.f;
            Apply();
            return Finish();
        }
        Apply();
    } else if (_state == ViewState::Hiding) {
        _progress = hideDuration > 0.f ? _progress - dt / hideDuration : 0.f;
        if (_progress <= 0.f) {
            _progress = 0.f;
            Apply();
            return Finish();
        }
        Apply();
    }
}

void UIView::Apply() {
    // Out-quad on the way in; the way out runs the same curve backwards.
    const float eased = 1.f - (1.f - _progress) * (1.f - _progress);
    CanvasGroup& group = Group();
    // Without fade the view stays opaque during both transitions and drops to alpha 0 only in the
    // Hidden state.
    group.SetAlpha(fade ? eased : (_state == ViewState::Hidden ? 0.f : 1.f));
    group.SetBlocksRaycasts(IsVisible());
    group.SetInteractable(IsVisible());
    const float scale = Math::Lerp(hiddenScale, 1.f, eased);
    const Vector3 target = _baseScale * scale;
    if (GetTransform().LocalScale() != target) GetTransform().SetLocalScale(target);
}

void UIView::Finish() {
    if (_state == ViewState::Showing) {
        // The state changes before the handlers run, so a handler that calls Hide starts from a
        // visible view.
        _state = ViewState::Visible;
        OnShown.Invoke();
        if (!_starting) AnyShownOrHidden().Invoke(*this, true);
    } else if (_state == ViewState::Hiding) {
        _state = ViewState::Hidden;
        // Applied again because the alpha without fade depends on the state, which has only now
        // become Hidden.
        Apply();
        OnHidden.Invoke();
        if (!_starting) AnyShownOrHidden().Invoke(*this, false);
        // A handler may have shown it again meanwhile.
        if (_state == ViewState::Hidden && deactivateWhenHidden && GetGameObject().ActiveSelf())
            GetGameObject().SetActive(false);
    }
}

void UIView::OnDisable() {
    // Switched off from outside while hiding: it is hidden now.
    if (_state == ViewState::Hiding) {
        // Finish applies the zero progress itself. If the object is switched off by Finish, the
        // state is already Hidden, so this method then does nothing.
        _progress = 0.f;
        Finish();
    }
}

void UIView::OnDestroy() {
    // The callbacks capture this view, so they must be gone before it is.
    GameEvents::UnlistenAll(this);
    _subscriptions.Value.clear();
}

}  // namespace Platform::UI
