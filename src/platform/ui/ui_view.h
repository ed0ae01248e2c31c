#pragma once
// A screen or panel that shows and hides with a short fade and scale, on unscaled time so it also
// animates while the game is paused. A hidden view is switched off (its object inactive), so it
// neither draws, nor takes the pointer, nor runs. While hiding it already lets the pointer through.
//
// Content can bind it to game events: "showOnEvents" / "hideOnEvents" list the names that show or
// hide it. It listens from its first activation until it is destroyed, hidden or not.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/math.h"
#include "platform/ui/transient.h"

namespace Platform::UI {

class CanvasGroup;

enum class ViewState : int32_t { Hidden = 0, Showing = 1, Visible = 2, Hiding = 3 };

class UIView final : public Component {
public:
    IRONVALE_COMPONENT(UIView, Component)

    static void Reflect(Reflector& r);

    Event<> OnShown;   // the show animation finished
    Event<> OnHidden;  // the hide animation finished
    // Every view's OnShown (true) and OnHidden (false), for tools that follow the interface;
    // dropped with the engine.
    [[nodiscard]] static Event<UIView&, bool>& AnyShownOrHidden();

    // Animated unless `instant`; showing switches the view's object on first.
    void Show(bool instant = false);
    void Hide(bool instant = false);
    void Toggle(bool instant = false) { IsVisible() ? Hide(instant) : Show(instant); }

    [[nodiscard]] ViewState State() const { return _state; }
    // Showing or shown.
    [[nodiscard]] bool IsVisible() const { return _state == ViewState::Showing || _state == ViewState::Visible; }
    // 0 hidden … 1 shown, before easing.
    [[nodiscard]] float Progress() const { return _progress; }

    // Read at the first activation: a view that starts hidden switches itself off then.
    void SetVisibleAtStart(bool value) { visibleAtStart = value; }
    void SetDurations(float showSeconds, float hideSeconds);
    void SetHiddenScale(float scale) { hiddenScale = scale; }
    void SetFade(bool value) { fade = value; }
    void AddShowEvent(std::string name);
    void AddHideEvent(std::string name);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Apply();
    void Finish();
    [[nodiscard]] CanvasGroup& Group();

    bool visibleAtStart = true;
    float showDuration = 0.2f;
    float hideDuration = 0.15f;
    bool fade = true;
    float hiddenScale = 0.85f;  // scale at the start of showing and the end of hiding; 1: none
    bool deactivateWhenHidden = true;  // false: a hidden view stays active, invisible and untouchable
    std::vector<std::string> showOnEvents;
    std::vector<std::string> hideOnEvents;

    ViewState _state = ViewState::Visible;
    bool _starting = false;  // Awake applies the authored start state
    float _progress = 1.f;
    Vector3 _baseScale{1.f};
    Detail::Transient<std::vector<Subscription>> _subscriptions;
};

}  // namespace Platform::UI

IRONVALE_ENUM_NAMES(Platform::UI::ViewState, Hidden, Showing, Visible, Hiding)
