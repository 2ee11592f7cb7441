/*
 * Exercises building scenes from JSON text, writing them back, loading them at once or over
 * several frames, copying object trees and loading assets through handles. A test component with
 * plain, list, struct and reference fields passes through all of these by way of its field
 * visitor, and the expectations read those fields back. Before each test the fixture writes a
 * level, a prefab and a second scene as temporary assets, so tests can load by name, while others
 * hand text straight to SceneFile. Asynchronous work completes only as frames run, so those tests
 * pump frames until the operation is done and look at its result afterwards.
 */
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

#include "platform/assets/AssetLoader.h"
#include "platform/core/Log.h"

#include <thread>

namespace podium {
namespace {

class SceneNode : public Component {
    PODIUM_COMPONENT(SceneNode)
public:
    // These initial values are also expected results: a file that omits a field, or gives a value
    // that does not fit, must leave Number at 0 and Weight at 1.5.
    int Number = 0;
    float Weight = 1.5f;
    std::string Label;
    Vector3 Offset{0.0f};
    std::vector<int> Values;
    struct Entry {
        std::string Key;
        int Order = 0;
        // Entry visits its own fields, which is what lets the list of structs below be read,
        // written and copied like the plain fields.
        template <class V> void VisitFields(V& v) {
            v("Key", Key);
            v("Order", Order);
        }
    };
    std::vector<Entry> Entries;
    Ref<SceneNode> Next;
    Ref<GameObject> Target;
    // The names passed here are the keys used in the JSON of this file, so renaming one means
    // changing k_Level, k_Pickup and the inline texts too. Members go to the visitor as they are,
    // so one function serves both filling them in and reading them out.
    template <class V> void VisitFields(V& v) {
        v("Number", Number);
        v("Weight", Weight);
        v("Label", Label);
        v("Offset", Offset);
        v("Values", Values);
        v("Entries", Entries);
        v("Next", Next);
        v("Target", Target);
    }
    // Keeps the thread that ran the creation hook, so the asynchronous tests can compare it with
    // the thread they run on.
    void OnCreate() override { CreatedOnThread = std::this_thread::get_id(); }
    std::thread::id CreatedOnThread;
};
PODIUM_REGISTER_COMPONENT(SceneNode)

constexpr const char* k_Level = R"({"objects": [
  {"name": "Track", "components": [{"type": "SceneNode", "Number": 7, "Next": "Track/B", "Target": "Sun"}],
   "children": [
     {"name": "A", "position": [1, 2, 3], "components": [{"type": "SceneNode", "Next": "Track/B", "Label": "a",
       "Values": [4, 5], "Entries": [{"Key": "x", "Order": 2}, {"Key": "y"}]}]},
     {"name": "B", "rotation": [0, 90, 0], "components": [{"type": "SceneNode", "Next": "Track/A"}]}
   ]},
  {"name": "Sun", "active": false},
  {"prefab": "prefabs/Pickup.json", "name": "Pickup 1", "position": [0, 0, 10]}
]})";

// The inner reference is written against the prefab's own root name, "Pickup/Glow", while the
// level calls its instance "Pickup 1". It must therefore be resolved within the prefab and not by
// the instance's final name.
constexpr const char* k_Pickup = R"({"objects": [
  {"name": "Pickup", "components": [{"type": "SceneNode", "Number": 3, "Next": "Pickup/Glow"}],
   "children": [{"name": "Glow", "components": [{"type": "SceneNode", "Label": "glow"}]}]}
]})";

class Scenes : public testing::EngineTest {
protected:
    testing::TempAssets m_Assets;
    void SetUp() override {
        EngineTest::SetUp();
        // The scene files are stored under scenes/ with a .json ending, yet tests load them by
        // bare name, such as "Level".
        m_Assets.Write("scenes/Level.json", k_Level);
        m_Assets.Write("prefabs/Pickup.json", k_Pickup);
        m_Assets.Write("scenes/Other.json", R"({"objects": [{"name": "Other"}]})");
    }
};

TEST_F(Scenes, FileFieldsReferencesAndPrefabs) {
    Scene* scene = SceneManager::LoadScene("Level");
    ASSERT_NE(scene, nullptr);
    GameObject* track = scene->Find("Track");
    auto* root = track->GetComponent<SceneNode>();
    auto* a = scene->Find("Track/A")->GetComponent<SceneNode>();
    auto* b = scene->Find("Track/B")->GetComponent<SceneNode>();
    EXPECT_EQ(root->Number, 7);
    EXPECT_EQ(root->Weight, 1.5f) << "absent fields keep their defaults";
    EXPECT_EQ(root->Next.Get(), b);
    EXPECT_EQ(root->Target.Get(), scene->Find("Sun")) << "references reach inactive objects too";
    EXPECT_EQ(a->Next.Get(), b) << "a reference to an object read later in the file";
    EXPECT_EQ(b->Next.Get(), a);
    EXPECT_EQ(a->Values, (std::vector<int>{4, 5}));
    ASSERT_EQ(a->Entries.size(), 2u);
    EXPECT_EQ(a->Entries[0].Key, "x");
    EXPECT_EQ(a->Entries[0].Order, 2);
    // The second entry gives a Key but no Order, so the default applies inside list elements as
    // well.
    EXPECT_EQ(a->Entries[1].Order, 0);
    EXPECT_EQ(scene->Find("Track/A")->GetTransform().Position(), Vector3(1, 2, 3));
    // A turn of 90 degrees about y carries the forward axis from +z to +x, so x is 1 up to
    // rounding. This also pins the file's rotations to degrees.
    EXPECT_NEAR(scene->Find("Track/B")->GetTransform().Forward().x, 1.0f, 1e-5f);

    GameObject* pickup = scene->Find("Pickup 1");
    ASSERT_NE(pickup, nullptr);
    // Name and position come from the level's entry, while Number below comes from the prefab
    // file, so the two sources are merged.
    EXPECT_EQ(pickup->GetTransform().Position(), Vector3(0, 0, 10));
    auto* pickupNode = pickup->GetComponent<SceneNode>();
    EXPECT_EQ(pickupNode->Number, 3);
    EXPECT_EQ(pickupNode->Next.Get(), pickup->Find("Glow")->GetComponent<SceneNode>())
        << "a prefab's inner references point into its own instance";
    EXPECT_EQ(pickup->SourceKey, "prefabs/Pickup.json");
}

TEST_F(Scenes, WriteAndReadBackKeepsFieldsAndReferences) {
    Scene* scene = SceneManager::LoadScene("Level");
    ASSERT_NE(scene, nullptr);
    std::vector<const GameObject*> roots;
    // Write takes plain pointers; the scene goes on owning its roots.
    for (const auto& r : scene->RootObjects()) roots.push_back(r.get());
    const std::string text = SceneFile::Write(roots);
    std::string error;
    auto copy = SceneFile::BuildFromText(text, error);
    // The roots keep their file order, Track, Sun, Pickup 1, and the indices below depend on it.
    ASSERT_EQ(copy.size(), 3u) << error;
    auto* a = copy[0]->Find("A")->GetComponent<SceneNode>();
    // Both sides are looked up below the copied root. A reference that still led into the loaded
    // scene would fail here, although the names are the same.
    EXPECT_EQ(a->Next.Get(), copy[0]->Find("B")->GetComponent<SceneNode>());
    EXPECT_EQ(a->Entries[0].Key, "x");
    EXPECT_FALSE(copy[1]->ActiveSelf());
    EXPECT_EQ(copy[2]->SourceKey, "prefabs/Pickup.json") << "prefab instances are saved by reference";
    EXPECT_NE(text.find("\"prefab\""), std::string::npos);
}

// A scene whose objects each hold the next as a child, `depth` levels down.
std::string NestedScene(int depth) {
    std::string text = R"({"objects": [)";
    // Each object opens two levels, its own brace and its children list, and the outer object and
    // list add two more. A depth of 20000 thus gives 2 * 20000 + 2 = 40002, the number the error
    // message must show.
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// `count` objects side by side, each with `fields` inside its component.
std::string WideScene(size_t count, const std::string& fields = "") {
    std::string text = R"({"objects": [)";
    // The comma goes before each object except the first. The extra fields land right after the
    // "type" entry, so a caller's text has to begin with its own comma.
    for (size_t i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "W", "components": [{"type": "SceneNode")") + fields + "}]}";
    return text + "]}";
}

// Two grades of failure are kept apart: a file that is malformed or too large gives no objects and
// an error, whereas an unknown component, a bad field or a dangling reference is logged and the
// rest of the level is still built.
TEST_F(Scenes, BadFilesAreReportedClearly) {
    struct Case { std::string Text; const char* Expected; };
    // The sizes are chosen to pass the limits: 40 << 20 is 41943040 spaces before the braces, and
    // the Values list is one "0" followed by 70000 times ",1", hence 70001 entries.
    const Case cases[] = {
        {"{\"objects\": [", "parse error"},
        {"[1, 2]", "\"objects\" list"},
        {R"({"objects": [{"prefab": "prefabs/Missing.json"}]})", "Missing.json"},
        {R"({"objects": [{"name": "X", "components": [{"Number": 1}]}]})", "needs a \"type\""},
        // A number no double holds threw past every reader.
        {R"({"objects": [{"name": "X", "position": [1e999, 0, 0]}]})", "number overflow"},
        // Deep enough to overflow the stack of the recursive readers.
        {NestedScene(20000), "nested 40002 levels deep"},
        {std::string(40 << 20, ' ') + "{}", "larger than"},
        {WideScene(70000), "70000 objects, more than"},
        {WideScene(1, ", \"Values\": [0" + [] { std::string s; for (int i = 0; i < 70000; ++i) s += ",1"; return s; }() + "]"),
         "\"Values\" lists 70001 entries"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The third argument is the name that must appear in front of the message, so that an
        // error can be traced to its file.
        auto roots = SceneFile::BuildFromText(c.Text, error, "levels/bad.json");
        EXPECT_TRUE(roots.empty()) << c.Expected;
        EXPECT_NE(error.find("levels/bad.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << error.substr(0, 300);
    }
    // Capturing starts after the loop, so the messages checked below come from the builds that
    // follow.
    LogCapture log;
    std::string error;
    auto roots = SceneFile::BuildFromText(
        R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}, {"type": "SceneNode", "Number": "seven", "Next": "Nowhere"}]}]})",
        error);
    ASSERT_EQ(roots.size(), 1u) << "an unknown component or a bad field does not lose the level";
    EXPECT_TRUE(log.Contains("NoSuchType"));
    EXPECT_TRUE(log.Contains("\"Number\" should be a number"));
    EXPECT_TRUE(log.Contains("missing object \"Nowhere\""));
    EXPECT_EQ(roots[0]->GetComponent<SceneNode>()->Number, 0);

    // Numbers that do not fit their field keep the default, with a message, instead of a
    // conversion whose result is undefined.
    log.Clear();
    // Unlike 1e999 above, 1e300 fits a double and gets through the parser. It is the step from
    // double to int or float that has to refuse it, since a float ends near 3.4e38.
    roots = SceneFile::BuildFromText(
        R"({"objects": [{"name": "X", "components": [{"type": "SceneNode", "Number": 1e300, "Weight": -1e300}]}]})", error);
    ASSERT_EQ(roots.size(), 1u) << error;
    EXPECT_EQ(roots[0]->GetComponent<SceneNode>()->Number, 0);
    EXPECT_EQ(roots[0]->GetComponent<SceneNode>()->Weight, 1.5f);
    EXPECT_TRUE(log.Contains("\"Number\" should be a whole number from -2147483648 to 2147483647"));
    EXPECT_TRUE(log.Contains("\"Weight\" should be a finite number"));
}

TEST_F(Scenes, DataFilesWithBadNumbersOrNestingAreRefusedWithTheirName) {
    struct Case { std::string Text; const char* Expected; };
    const Case cases[] = {
        {R"({"Number": 1e999})", "number overflow"},
        {std::string(100, '[') + std::string(100, ']'), "nested 100 levels deep"},
        {R"({"Values": [)" + [] { std::string s = "0"; for (int i = 0; i < 70000; ++i) s += ",1"; return s; }() + "]}",
         "\"Values\" lists 70001 entries"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, so ReadData has to see the text just written and not
        // an earlier one.
        m_Assets.Write("data/Bad.json", c.Text);
        SceneNode record;
        std::string error;
        // The lambda joins the two sides: ReadData supplies the visitor, and the record's
        // VisitFields names the fields to look up in the file.
        EXPECT_FALSE(SceneFile::ReadData("data/Bad.json", [&](FieldVisitor& v) { record.VisitFields(v); }, error));
        EXPECT_NE(error.find("data/Bad.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << error;
    }
}

TEST_F(Scenes, ReferencesResolveToTheFirstObjectOfEachNameAlongThePath) {
    std::string error;
    // There are two roots named R, and the first holds two children named A. "R/Second" is found
    // by going on to the second R, but "R/A/Hidden" settles on the first A and is not tried again
    // with its sibling, so it stays null.
    const auto roots = SceneFile::BuildFromText(R"({"objects": [
      {"name": "R", "children": [{"name": "A"}, {"name": "A", "children": [{"name": "Hidden"}]}]},
      {"name": "R", "children": [{"name": "Second"}]},
      {"name": "Refs", "components": [
        {"type": "SceneNode", "Target": "R/A"}, {"type": "SceneNode", "Target": "R/Second"},
        {"type": "SceneNode", "Target": "R/A/Hidden"}, {"type": "SceneNode", "Target": "R"}]}
    ]})", error);
    ASSERT_EQ(roots.size(), 3u) << error;
    // Refs has no children, so these are its own four components in file order, and the indices
    // below match the four Target texts.
    const auto nodes = roots[2]->GetComponentsInChildren<SceneNode>(true);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0]->Target.Get(), roots[0]->Children()[0].get());
    EXPECT_EQ(nodes[1]->Target.Get(), roots[1]->Children()[0].get()) << "a later root of the name holds the rest";
    EXPECT_EQ(nodes[2]->Target.Get(), nullptr) << "the path walks the first \"A\", which has no child";
    EXPECT_EQ(nodes[3]->Target.Get(), roots[0].get());
}

TEST_F(Scenes, ReplaceAdditiveKeepAliveAndTheLoadedEvent) {
    std::vector<std::string> loaded;
    // The handler writes to a local list through a reference. The connection is declared after the
    // list, so it is destroyed first and no event can reach a list that is gone.
    ScopedConnection c = SceneManager::SceneLoaded.Subscribe([&](Scene& s) { loaded.push_back(s.Name()); });
    AsyncOperation first = SceneManager::LoadSceneAsync("Level");
    EXPECT_FALSE(first.IsDone());
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Level"));
    ASSERT_TRUE(FramesUntil([&] { return first.IsDone(); }));
    EXPECT_TRUE(first.Succeeded());
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Level"));
    EXPECT_EQ(FindGameObject("Track/A")->GetComponent<SceneNode>()->CreatedOnThread, std::this_thread::get_id())
        << "objects come to life on the main thread";

    GameObject* keeper = FindGameObject("Track");
    // Only Track is marked to outlive its scene. Pickup 1 comes from the same level and is not
    // marked, so it shows what the later replacement removes.
    SceneManager::KeepAlive(*keeper);
    AsyncOperation additive = SceneManager::LoadSceneAsync("Other", LoadSceneMode::Additive);
    ASSERT_TRUE(FramesUntil([&] { return additive.IsDone(); }));
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Level"));
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Other"));

    // With no mode given, the load replaces what is there: Level goes, and Other is loaded a
    // second time, which is why the event list ends with two "Other" entries.
    AsyncOperation replace = SceneManager::LoadSceneAsync("Other");
    ASSERT_TRUE(FramesUntil([&] { return replace.IsDone(); }));
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Level"));
    EXPECT_EQ(FindGameObject("Pickup 1"), nullptr);
    EXPECT_EQ(FindGameObject("Track"), keeper) << "the kept object survives the replacement";
    EXPECT_EQ(loaded, (std::vector<std::string>{"Level", "Other", "Other"}));
    EXPECT_EQ(FindObjectsOfType<SceneNode>().front(), keeper->GetComponent<SceneNode>())
        << "the keep-alive scene comes first in find order";
}

TEST_F(Scenes, FailedAsyncLoadCompletesWithAnError) {
    LogCapture log;
    AsyncOperation op = SceneManager::LoadSceneAsync("NotThere");
    // A failed load still becomes done, so code that waits on IsDone must check Succeeded
    // afterwards.
    ASSERT_TRUE(FramesUntil([&] { return op.IsDone(); }));
    EXPECT_FALSE(op.Succeeded());
    EXPECT_NE(op.Error().find("NotThere"), std::string::npos);
    EXPECT_TRUE(log.Contains("cannot load scene"));
}

TEST_F(Scenes, InstantiateCopiesFieldsNestedComponentsAndMapsInnerReferences) {
    Scene& scene = MakeScene();
    GameObject* outside = scene.CreateObject("Outside");
    GameObject* original = scene.CreateObject("Car");
    auto* body = scene.CreateObject("Body", original)->AddComponent<SceneNode>();
    auto* top = original->AddComponent<SceneNode>();
    top->Number = 42;
    top->Label = "car";
    top->Entries = {{"k", 5}};
    // One reference points inside the copied tree and one outside it; the copy must redirect the
    // first and leave the second as it is.
    top->Next = body;
    top->Target = outside;
    body->SetEnabled(false);
    original->GetTransform().LocalScale = Vector3(2.0f);

    GameObject* copy = Instantiate(*original, Vector3(5, 0, 0), math::Identity());
    auto* copyTop = copy->GetComponent<SceneNode>();
    auto* copyBody = copy->Find("Body")->GetComponent<SceneNode>();
    EXPECT_NE(copyTop, top);
    EXPECT_EQ(copyTop->Number, 42);
    EXPECT_EQ(copyTop->Label, "car");
    EXPECT_EQ(copyTop->Entries[0].Order, 5);
    EXPECT_EQ(copyTop->Next.Get(), copyBody) << "inside the tree: the copy";
    EXPECT_EQ(copyTop->Target.Get(), outside) << "outside the tree: the same object";
    EXPECT_FALSE(copyBody->Enabled());
    // Scale is taken from the original, while the position is the one passed to Instantiate.
    EXPECT_EQ(copy->GetTransform().LocalScale, Vector3(2.0f));
    EXPECT_EQ(copy->GetTransform().Position(), Vector3(5, 0, 0));
    EXPECT_EQ(copy->GetScene(), &scene);
}

TEST_F(Scenes, AssetLoaderCompletesOnTheMainThreadAndReleases) {
    MakeScene();
    AssetHandle load = AssetLoader::LoadAssetAsync("prefabs/Pickup.json");
    AssetHandle instance = AssetLoader::InstantiateAsync("prefabs/Pickup.json", Vector3(1, 0, 0), math::Identity());
    EXPECT_TRUE(load.IsValid());
    EXPECT_FALSE(load.IsDone()) << "nothing completes before the frame's completion point";
    // Waiting until the workers are idle rules out unfinished work as the reason the handle is not
    // done; only the frame's completion point is still to come.
    TaskQueue::WaitIdle();
    EXPECT_FALSE(instance.IsDone()) << "workers finished, but completion waits for the main thread";
    ASSERT_TRUE(FramesUntil([&] { return load.IsDone() && instance.IsDone(); }));
    ASSERT_TRUE(load.Succeeded());
    EXPECT_EQ(load.Template()->Name, "Pickup");
    EXPECT_EQ(load.Template()->GetScene(), nullptr) << "a loaded template is in no scene";
    GameObject* made = instance.Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetComponent<SceneNode>()->CreatedOnThread, std::this_thread::get_id());
    // A Ref turns empty when its object is destroyed, so it can be tested after the release, which
    // the plain pointer could not.
    Ref<GameObject> madeRef = made;
    // Counted while both handles are live and compared as a difference, so handles held elsewhere
    // do not upset the check.
    const int live = AssetLoader::LiveHandleCount();
    AssetLoader::Release(instance);
    EXPECT_FALSE(instance.IsValid());
    // The handle is invalid at once, but the check on the object comes after a frame has run.
    Frames(1);
    EXPECT_FALSE(madeRef) << "releasing an instance destroys it";
    AssetLoader::Release(load);
    EXPECT_EQ(AssetLoader::LiveHandleCount(), live - 2);

    LogCapture log;
    AssetHandle missing = AssetLoader::LoadAssetAsync("prefabs/Missing.json");
    ASSERT_TRUE(FramesUntil([&] { return missing.IsDone(); }));
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_FALSE(missing.Error().empty());
    AssetLoader::Release(missing);
}

} // namespace
} // namespace podium
