/*
 * Gives UI tests a running engine whose touches come from a script and whose world ray is answered
 * by analytic geometry. Touches set through `script` reach the event system when the engine steps.
 * The recorder components write what they receive into a shared journal as short strings, so a
 * test can compare a whole gesture, order included, with one list. A test builds its canvas and
 * rectangles first; it registers the raycaster and makes a main camera only when it needs the
 * world, and OnScreen needs that camera to exist.
 */
#pragma once
// An engine with input and the pointer event system, a scripted finger, helpers that build
// canvases and rectangles, and a world of plain spheres and a ground plane for the world ray.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input_module.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/world_raycaster.h"

namespace Testing {

using Platform::Camera;
using Platform::Engine;
using Platform::GameObject;
using Platform::Transform;
using Platform::Vector2;
using Platform::Vector3;
using Platform::UI::Canvas;
using Platform::UI::EventSystem;
using Platform::UI::Image;
using Platform::UI::PointerEventData;
using Platform::UI::RectTransform;

// A ball the test raycaster can hit.
class TestSphere final : public Platform::Component {
public:
    IRONVALE_COMPONENT(TestSphere, Platform::Component)
    float Radius = 0.5f;
};

// The ground: the plane y = Height, as far as it goes.
class TestGround final : public Platform::Component {
public:
    IRONVALE_COMPONENT(TestGround, Platform::Component)
    float Height = 0.f;
};

// Nearest sphere or ground along the ray, on the layers asked for.
class GeometryRaycaster final : public Platform::UI::WorldRaycaster {
public:
    bool Raycast(const Platform::Ray& ray, float maxDistance, Platform::LayerMask mask,
                 Platform::UI::WorldHit& hit) override {
        // Counts every query, including those that hit nothing, so a test can also tell whether
        // the world was asked at all.
        ++Calls;
        bool found = false;
        // Keeps the nearest candidate within 0 to maxDistance. On a tie the earlier one stays, and
        // since spheres are tried first, ground at the same distance loses to a sphere. `hit` is
        // written only for an accepted candidate, so after a miss it holds whatever the caller put
        // there.
        auto consider = [&](GameObject& object, float distance, const Vector3& normal) {
            if (distance < 0.f || distance > maxDistance || (found && distance >= hit.Distance)) return;
            found = true;
            hit = {&object, ray.GetPoint(distance), normal, distance};
        };
        for (TestSphere* sphere : Platform::Object::FindObjectsOfType<TestSphere>()) {
            if (!sphere->IsActiveAndEnabled() || !mask.Contains(sphere->GetGameObject().Layer())) continue;
            const Vector3 center = sphere->GetTransform().Position();
            const Vector3 toCenter = center - ray.Origin;
            // Needs a ray direction of unit length: `along` is then the distance to the point on
            // the ray closest to the centre, and `away2` the squared gap between that point and
            // the centre. With radius 0.5, a centre 5 ahead and a gap of 0.3, away2 is 0.09 and t
            // is 5 - sqrt(0.25 - 0.09) = 4.6.
            const float along = glm::dot(toCenter, ray.Direction);
            const float away2 = glm::dot(toCenter, toCenter) - along * along;
            // A gap wider than the radius is a miss. Leaving here also keeps the square root below
            // from getting a negative number.
            if (away2 > sphere->Radius * sphere->Radius) continue;
            // This is the near crossing only. From inside a sphere it lies behind the origin, so t
            // is negative and `consider` drops it.
            const float t = along - std::sqrt(sphere->Radius * sphere->Radius - away2);
            consider(sphere->GetGameObject(), t, glm::normalize(ray.GetPoint(t) - center));
        }
        for (TestGround* ground : Platform::Object::FindObjectsOfType<TestGround>()) {
            if (!ground->IsActiveAndEnabled() || !mask.Contains(ground->GetGameObject().Layer())) continue;
            // A ray nearly parallel to the ground has no usable crossing, and the division below
            // would blow up.
            if (std::abs(ray.Direction.y) < 1e-6f) continue;
            // From y = 10 straight down to Height 0 this gives (0 - 10) / -1 = 10. A ray pointing
            // away from the plane gives a negative distance, which `consider` rejects. The normal
            // points up even when the plane is hit from below.
            consider(ground->GetGameObject(), (ground->Height - ray.Origin.y) / ray.Direction.y, {0.f, 1.f, 0.f});
        }
        return found;
    }
    int Calls = 0;
};

// Writes "<object>.<event>#<pointer>@<object under the pointer>" for every event it gets.
inline std::string Describe(const Platform::Component& self, const char* event, const PointerEventData& data) {
    // Nothing under the pointer is written as "-". A click by pointer 0 on an object named Play
    // reads "Play.Click#0@Play".
    const GameObject* under = data.ObjectUnderPointer();
    return self.Name() + "." + event + "#" + std::to_string(data.PointerId) + "@" + (under ? under->Name() : "-");
}

class PointerRecorder final : public Platform::Component,
                              public Platform::UI::IPointerEnterHandler,
                              public Platform::UI::IPointerExitHandler,
                              public Platform::UI::IPointerDownHandler,
                              public Platform::UI::IPointerUpHandler,
                              public Platform::UI::IPointerClickHandler,
                              public Platform::UI::IBeginDragHandler,
                              public Platform::UI::IDragHandler,
                              public Platform::UI::IEndDragHandler {
public:
    IRONVALE_COMPONENT(PointerRecorder, Platform::Component)
    explicit PointerRecorder(std::vector<std::string>* journal = nullptr) : Journal(journal) {}

    // Not owned: the test keeps the list alive while events can arrive. Several recorders may
    // share one list, which is how the order between objects becomes visible. Null records
    // nothing.
    std::vector<std::string>* Journal;
    bool RefuseDrag = false;

    void OnPointerEnter(PointerEventData& d) override { Note("Enter", d); }
    void OnPointerExit(PointerEventData& d) override { Note("Exit", d); }
    void OnPointerDown(PointerEventData& d) override { Note("Down", d); }
    void OnPointerUp(PointerEventData& d) override { Note("Up", d); }
    void OnPointerClick(PointerEventData& d) override { Note("Click", d); }
    void OnBeginDrag(PointerEventData& d) override {
        Note("BeginDrag", d);
        // Clearing PointerDrag is how a handler turns a drag down. The note is written first, so a
        // refused drag still leaves its BeginDrag in the journal.
        if (RefuseDrag) d.PointerDrag = nullptr;
    }
    void OnDrag(PointerEventData& d) override { Note("Drag", d); }
    void OnEndDrag(PointerEventData& d) override { Note("EndDrag", d); }

private:
    void Note(const char* event, const PointerEventData& d) {
        if (Journal != nullptr) Journal->push_back(Describe(*this, event, d));
    }
};

// Only drags, like the field input on a spawn point; it refuses a second drag while one is live.
class DragRecorder final : public Platform::Component,
                           public Platform::UI::IBeginDragHandler,
                           public Platform::UI::IDragHandler,
                           public Platform::UI::IEndDragHandler {
public:
    IRONVALE_COMPONENT(DragRecorder, Platform::Component)
    explicit DragRecorder(std::vector<std::string>* journal = nullptr) : Journal(journal) {}

    std::vector<std::string>* Journal;
    bool RefuseAll = false;
    bool OneAtATime = false;
    // Drags accepted and not yet ended. A refused drag never raises it, so the count balances only
    // if EndDrag comes for accepted drags alone.
    int Live = 0;
    std::vector<Vector2> Positions;

    void OnBeginDrag(PointerEventData& d) override {
        Note("BeginDrag", d);
        // With OneAtATime, a first finger takes Live to 1 and a second is refused while Live stays
        // 1; once the first ends, Live is 0 and a new drag is accepted.
        if (RefuseAll || (OneAtATime && Live > 0)) {
            d.PointerDrag = nullptr;
            return;
        }
        ++Live;
    }
    void OnDrag(PointerEventData& d) override {
        Note("Drag", d);
        Positions.push_back(d.Position);
    }
    void OnEndDrag(PointerEventData& d) override {
        Note("EndDrag", d);
        --Live;
    }

private:
    void Note(const char* event, const PointerEventData& d) {
        if (Journal != nullptr) Journal->push_back(Describe(*this, event, d));
    }
};

class UiTest : public testing::Test {
protected:
    // Member initializers run before this body, so the engine and its modules already exist when
    // the screen is reset. The destructor's body likewise runs before they are destroyed.
    UiTest() { Platform::Screen::Reset(); }
    ~UiTest() override { Platform::Screen::Reset(); }

    Canvas& MakeCanvas(const std::string& name = "Canvas", Platform::UI::RenderMode mode =
                                                               Platform::UI::RenderMode::ScreenSpaceOverlay,
                       Camera* camera = nullptr) {
        GameObject& go = GameObject::Create(name);
        Canvas& canvas = go.AddComponent<Canvas>();
        canvas.SetRenderMode(mode);
        canvas.SetWorldCamera(camera);
        go.AddComponent<Platform::UI::CanvasScaler>();
        // Laid out last, once the render mode, camera and scaler are all in place, so the result
        // takes account of each of them without waiting for a frame.
        canvas.UpdateLayout();
        return canvas;
    }

    RectTransform& MakeRect(Platform::Component& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 pivot, Vector2 position, Vector2 size) {
        GameObject& go = GameObject::Create(name, &parent.GetTransform());
        RectTransform& rect = go.AddComponent<RectTransform>();
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetPivot(pivot);
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return rect;
    }

    // A centred image of the given size at `position` from its parent's centre.
    Image& MakeImage(Platform::Component& parent, const std::string& name, Vector2 position, Vector2 size) {
        // Both anchors and the pivot sit at 0.5, so `position` runs from centre to centre and the
        // size delta is the full size.
        RectTransform& rect = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return rect.GetGameObject().AddComponent<Image>();
    }

    Camera& MakeMainCamera(Vector3 position, Vector3 euler) {
        GameObject& go = GameObject::Create("Main Camera");
        go.SetTag("MainCamera");
        go.GetTransform().SetPosition(position);
        go.GetTransform().SetEulerAngles(euler);
        return go.AddComponent<Camera>();
    }

    GameObject& MakeSphere(const std::string& name, Vector3 position, float radius, Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        // Sets the world position, even under a parent, since that is what the raycaster reads.
        // The radius is used as given; the transform's scale does not change it.
        go.GetTransform().SetPosition(position);
        go.AddComponent<TestSphere>().Radius = radius;
        return go;
    }

    // The world geometry raycaster, registered with the event system.
    GeometryRaycaster& UseGeometry() {
        auto raycaster = std::make_unique<GeometryRaycaster>();
        // Taken before the move, which leaves the unique_ptr empty. The event system owns the
        // raycaster from then on, so the reference is good only while it keeps it.
        GeometryRaycaster& ref = *raycaster;
        events.SetWorldRaycaster(std::move(raycaster));
        return ref;
    }

    // The screen point of a world point through the main camera.
    [[nodiscard]] static Vector2 OnScreen(const Vector3& world) {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // Declared first because the initializers below use it: the modules are added to this engine,
    // and `script` is taken from the input module.
    Engine engine;
    Platform::Input::InputModule& input = engine.AddModule(std::make_unique<Platform::Input::InputModule>());
    EventSystem& events = engine.AddModule(std::make_unique<EventSystem>());
    Platform::Input::ScriptedInput& script = *input.Script();
    std::vector<std::string> journal;
};

}  // namespace Testing
