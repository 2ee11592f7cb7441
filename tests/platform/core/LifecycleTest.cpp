/*
 * Pins down when components get their callbacks and how objects are found, destroyed and moved in
 * the hierarchy. A recording component appends its tag and the callback's name to one shared list,
 * and the tests run a known number of frames and compare the list. They clear it between steps, so
 * each comparison covers just what happened since the last clear. Activation takes effect inside
 * the call that causes it, while destruction waits for the end of the frame.
 */
#include "support/EngineFixture.h"

#include "platform/core/Routine.h"

#include <string>
#include <vector>

namespace podium {
namespace {

// Shared by all recorders and alive from test to test, so the fixture empties it before each one.
std::vector<std::string> s_Calls;

// Records every callback it receives, to pin the frame order.
class RecorderComponent : public Component {
    PODIUM_COMPONENT(RecorderComponent)
public:
    std::string Tag = "r";
    template <class V> void VisitFields(V& v) { v("Tag", Tag); }

    void OnCreate() override { Log("create"); }
    void OnEnable() override { Log("enable"); }
    void OnStart() override {
        Log("start");
        // Started from OnStart, which runs once in a component's life, so a routine ended by
        // deactivation is not started again.
        StartRoutine(Routine_Coroutine());
    }
    void OnUpdate() override { Log("update"); }
    void OnLateUpdate() override { Log("late"); }
    void OnFixedUpdate() override { Log("fixed"); }
    void OnDisable() override { Log("disable"); }
    void OnDestroy() override { Log("destroy"); }

private:
    void Log(const char* what) { s_Calls.push_back(Tag + ":" + what); }
    // Waits before it logs, so starting it writes nothing and its first entry comes a frame later.
    // It has no end of its own and must be ended from outside.
    Routine Routine_Coroutine() {
        for (;;) {
            co_await NextFrame();
            Log("routine");
        }
    }
};
PODIUM_REGISTER_COMPONENT(RecorderComponent)

// Overrides nothing: must never be scheduled.
class IdleComponent : public Component {
    PODIUM_COMPONENT(IdleComponent)
public:
    template <class V> void VisitFields(V&) {}
};
PODIUM_REGISTER_COMPONENT(IdleComponent)

class Lifecycle : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Cleared last, so entries from an earlier test's teardown are dropped as well.
        s_Calls.clear();
    }
};

TEST_F(Lifecycle, CallbackOrderAcrossTheFirstFrames) {
    Scene& scene = MakeScene();
    GameObject* object = scene.CreateObject("A");
    object->AddComponent<RecorderComponent>();
    // Both come from within AddComponent, before any frame has run.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"r:create", "r:enable"}));
    s_Calls.clear();

    Frames(1);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"r:start", "r:update", "r:late"}))
        << "no physics step before the first start; the routine waits for the next frame";
    s_Calls.clear();

    Frames(1);
    // From the second frame on, the physics step comes first and the routine resumes between
    // update and late update.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"r:fixed", "r:update", "r:routine", "r:late"}));
    s_Calls.clear();

    object->SetActive(false);
    // The recorder is inactive for this frame, so it adds nothing between the disable and the
    // enable.
    Frames(1);
    object->SetActive(true);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"r:disable", "r:enable"})) << "no second create or start";
    s_Calls.clear();

    Frames(1);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"r:fixed", "r:update", "r:late"}))
        << "deactivation ended the routine";
    s_Calls.clear();

    Destroy(object);
    EXPECT_TRUE(s_Calls.empty()) << "destroy waits for the end of the frame";
    Frames(1);
    // The object marked for destruction still gets its full last frame, and is disabled before it
    // is destroyed.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"r:fixed", "r:update", "r:late", "r:disable", "r:destroy"}));
}

TEST_F(Lifecycle, InactiveObjectsAndDisabledComponents) {
    Scene& scene = MakeScene();
    GameObject* parent = scene.CreateObject("P");
    // Set before the component is added, so that even create is held back until the parent becomes
    // active.
    parent->SetActive(false);
    GameObject* child = scene.CreateObject("C", parent);
    auto* recorder = child->AddComponent<RecorderComponent>();
    Frames(2);
    EXPECT_TRUE(s_Calls.empty()) << "nothing runs under an inactive parent";
    EXPECT_FALSE(recorder->IsActiveAndEnabled());

    recorder->SetEnabled(false);
    parent->SetActive(true);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"r:create"})) << "created on activation even while disabled";
    s_Calls.clear();
    Frames(1);
    EXPECT_TRUE(s_Calls.empty());

    recorder->SetEnabled(true);
    Frames(1);
    // Frames have run before, yet there is no fixed step here: what counts is the component's own
    // start, not the age of the scene.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"r:enable", "r:start", "r:update", "r:late"}));
}

TEST_F(Lifecycle, DestroyReachesChildrenAndEmptiesReferences) {
    Scene& scene = MakeScene();
    GameObject* parent = scene.CreateObject("P");
    GameObject* child = scene.CreateObject("C", parent);
    auto* recorder = child->AddComponent<RecorderComponent>();
    // Set after AddComponent, so create and enable were logged under the default tag and what
    // follows carries this one.
    recorder->Tag = "child";
    Ref<GameObject> childRef = child;
    Ref<RecorderComponent> componentRef = recorder;
    // A reference to the derived type converts to one of the base type and must be emptied along
    // with it.
    Ref<Component> baseRef = componentRef;
    EXPECT_TRUE(childRef);
    EXPECT_EQ(baseRef.Get(), recorder);

    Destroy(parent);
    EXPECT_TRUE(childRef) << "still alive until the end of the frame";
    Frames(1);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(componentRef.Get(), nullptr);
    EXPECT_NE(std::find(s_Calls.begin(), s_Calls.end(), "child:destroy"), s_Calls.end());
    EXPECT_TRUE(scene.RootObjects().empty());
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    Scene& scene = MakeScene();
    GameObject* object = scene.CreateObject("A");
    auto* recorder = object->AddComponent<RecorderComponent>();
    object->AddComponent<IdleComponent>();
    Destroy(recorder);
    // Lookup by type skips the component at once; the component list is checked after the frame,
    // when the removal has been carried out.
    EXPECT_EQ(object->GetComponent<RecorderComponent>(), nullptr) << "a component being destroyed is not found";
    Frames(1);
    EXPECT_EQ(object->Components().size(), 1u);
    EXPECT_NE(object->GetComponent<IdleComponent>(), nullptr);
}

TEST_F(Lifecycle, OnlyOverriddenCallbacksAreScheduled) {
    EXPECT_EQ(detail::CallbackMaskOf<IdleComponent>(), 0u);
    // The recorder also overrides create, enable, disable and destroy, but these have no bit in
    // the mask.
    EXPECT_EQ(detail::CallbackMaskOf<RecorderComponent>(),
              k_CallbackUpdate | k_CallbackLateUpdate | k_CallbackFixedUpdate | k_CallbackStart);
}

TEST_F(Lifecycle, FindOrderIsSceneLoadOrderThenPreOrder) {
    Scene& first = MakeScene("First");
    Scene& second = MakeScene("Second");
    // Filled before the first scene, so a search in order of creation would wrongly put b at the
    // front.
    GameObject* b = second.CreateObject("B");
    b->AddComponent<RecorderComponent>()->Tag = "b";
    GameObject* a = first.CreateObject("A");
    a->AddComponent<RecorderComponent>()->Tag = "a";
    GameObject* a2 = first.CreateObject("A2", a);
    a2->AddComponent<RecorderComponent>()->Tag = "a2";
    GameObject* a1 = first.CreateObject("A1", a);
    a1->AddComponent<RecorderComponent>()->Tag = "a1";
    // A1 was made after A2 and now comes before it, which shows that siblings are visited by index
    // and not by age.
    a1->SetSiblingIndex(0);
    GameObject* hidden = first.CreateObject("Hidden");
    hidden->AddComponent<RecorderComponent>()->Tag = "hidden";
    hidden->SetActive(false);

    auto tags = [](bool includeInactive) {
        std::vector<std::string> out;
        for (auto* r : FindObjectsOfType<RecorderComponent>(includeInactive)) out.push_back(r->Tag);
        return out;
    };
    EXPECT_EQ(tags(false), (std::vector<std::string>{"a", "a1", "a2", "b"}));
    EXPECT_EQ(tags(true), (std::vector<std::string>{"a", "a1", "a2", "hidden", "b"}));
    EXPECT_EQ(FindObjectOfType<RecorderComponent>()->Tag, "a");
    EXPECT_EQ(FindGameObject("A/A2"), a2);
    EXPECT_EQ(FindGameObject("Hidden"), nullptr);
    // The searches towards children and parents both begin with the object itself.
    EXPECT_EQ(a->GetComponentInChildren<RecorderComponent>()->Tag, "a");
    EXPECT_EQ(a2->GetComponentInParent<RecorderComponent>()->Tag, "a2");
    EXPECT_EQ(a1->GetComponentInParent<IdleComponent>(), nullptr);
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPose) {
    Scene& scene = MakeScene();
    GameObject* parent = scene.CreateObject("P");
    parent->GetTransform().LocalPosition = {10.0f, 0.0f, 0.0f};
    parent->GetTransform().LocalRotation = math::Euler(0.0f, 90.0f, 0.0f);
    GameObject* child = scene.CreateObject("C");
    child->GetTransform().LocalPosition = {10.0f, 0.0f, 5.0f};
    // The child lies at a world offset of (0, 0, 5) from the parent. With the parent's forward
    // turned to +x, its right is -z, so those 5 units are 5 to its left: local x is -5 while world
    // z stays 5.
    child->SetParent(parent);
    EXPECT_NEAR(child->GetTransform().Position().z, 5.0f, 1e-4f);
    EXPECT_NEAR(child->GetTransform().LocalPosition.x, -5.0f, 1e-4f) << "parent's forward is +x after a 90 degree yaw";
    EXPECT_NEAR(parent->GetTransform().Forward().x, 1.0f, 1e-5f) << "positive yaw turns right";
}

} // namespace
} // namespace podium
