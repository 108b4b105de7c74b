// LayoutTest.cpp: building objects from layout files, binding references, failing loudly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "EngineFixture.h"
#include "engine/ComponentRegistry.h"
#include "engine/Layout.h"
#include "engine/ui/Widgets.h"

namespace {

using enginetest::EngineFixture;

// A component that names other objects, and checks in Awake that they are already bound.
class Linker : public engine::Component {
public:
    // Stays null when the layout gives no target, which is how Awake tells an unbound link from a
    // bound one.
    engine::GameObject* target = nullptr;
    std::vector<engine::Button*> buttons;
    // Recorded inside Awake because a check made after the load could not tell whether the binding
    // came before or after it.
    bool boundBeforeAwake = false;
    void Awake() override { boundBeforeAwake = target != nullptr && !buttons.empty(); }
    // The members are handed over by reference, so the loader can fill them after this call has
    // returned. The name is only text here, and in the test below Root names objects that stand
    // further down in the same layout.
    void Deserialize(engine::LayoutReader& r) override {
        Component::Deserialize(r);
        r.object("target", target);
        r.components("buttons", buttons);
    }
};

// Inheriting both classes makes scene, services and components plain members of each test, and
// gives every test its own. EngineFixture is a base, so the registry already exists when the
// constructor adds Linker to it; without that entry a layout could not name the type.
struct Layout : ::testing::Test, EngineFixture {
    Layout() { components.add<Linker>("Linker"); }
    // Turns the outcome into text that can be compared: the error's message, or an empty string
    // for success. Only LayoutError is caught, so any other exception reaches the test.
    std::string load(const std::string& text) {
        try {
            engine::LayoutLoader::LoadFromText(*scene, text, "scenes/test.json", nullptr);
        } catch (const engine::LayoutError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(Layout, BuildsObjectsComponentsAndBindsReferencesBeforeAwake) {
    // ASSERT rather than EXPECT, because the lines below dereference what the load was to build.
    ASSERT_EQ(load(R"({"objects": [
        {"name": "Root", "components": [{"type": "Linker", "target": "Hidden", "buttons": ["Ok"]}],
         "children": [
           {"name": "Ok", "position": [10, 20], "rect": {"anchor": "stretch"},
            "components": [{"type": "Image", "color": "#ff000080"}, {"type": "Button"}]},
           {"name": "Hidden", "active": false}
         ]}]})"),
              "");
    auto* root = scene->Find("Root");
    ASSERT_NE(root, nullptr);
    auto* linker = root->GetComponent<Linker>();
    EXPECT_TRUE(linker->boundBeforeAwake);
    // Hidden is inactive, so binding has to reach objects that Scene::Find would pass over.
    EXPECT_EQ(linker->target->name(), "Hidden");
    EXPECT_FALSE(linker->target->activeSelf());
    auto* ok = scene->Find("Ok");
    // The layout gives two numbers, and z comes out as 0.
    EXPECT_EQ(ok->localPosition, (engine::Vec3{10, 20, 0}));
    EXPECT_EQ(ok->rect.anchorMax, (engine::Vec2{1, 1}));
    // The last two hex digits are the alpha: 0x80 is 128, so about 0.502 once divided by 255. The
    // tolerance absorbs float rounding.
    EXPECT_NEAR(ok->GetComponent<engine::Image>()->color.get().a, 128 / 255.0f, 1e-6);
}

TEST_F(Layout, FaultsNameTheFileAndTheObject) {
    struct Case {
        // A std::string and not a pointer, because the first case is joined at run time and needs
        // an owner.
        std::string text;
        // A fragment searched for anywhere in the message, so a case may leave out the file name
        // or the end of the sentence.
        const char* expected;
    };
    // Valid JSON nested 100000 objects deep. A reader that recursed without a limit could exhaust
    // the stack, so the fault must be reported from the depth count.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += R"({"a":)";
    // Closes as many braces as the loop opened. The text stays well formed, and the nesting is the
    // one thing left to complain about.
    deep += "1" + std::string(100000, '}');
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Image", "x": )" + deep + "}]}]}",
         "scenes/test.json: nested deeper than 128 levels"},
        {R"({"objects": [ {"name": "A",, } ]})", "scenes/test.json: JSON syntax error"},
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
         "scenes/test.json: object 'A': unknown component type 'NoSuchThing'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "target": "Ghost"}]}]})",
         "'target' names 'Ghost', but no object has that name"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Image", "color": "red"}]}]})",
         "object 'A' component 'Image': 'color' must be"},
        {R"({"objects": [{"name": "A", "position": "up"}]})", "object 'A': 'position' must be"},
    };
    for (const auto& c : cases) {
        std::string err = load(c.text);
        EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
        // The cases share one scene, so a leftover A would carry over into the next. The lookup
        // includes inactive objects because Find would miss one left switched off.
        EXPECT_EQ(scene->FindIncludingInactive("A"), nullptr) << "a failed load leaves nothing behind";
    }
}

// Covers values that are valid JSON but do not fit the member. 1e300, 1e39 and 1e40 fit a double
// but exceed the float maximum of about 3.4e38; 1e20 is whole but too large for an int, and 2.5 is
// not whole. A number is not taken for a flag either, as with raycastTarget 1.
TEST_F(Layout, WrongTypesAndRangesNameTheFileTheObjectAndTheMember) {
    struct Case {
        // Just the object; the loop wraps it in the "objects" array. The first two have no usable
        // name, so their message says "an object" instead.
        const char* object;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"name": 5})", "scenes/test.json: an object: 'name' must be text"},
        {R"({"prefab": 7})", "scenes/test.json: an object: 'prefab' must be"},
        {R"({"name": "A", "active": "yes"})", "object 'A': 'active' must be true or false"},
        {R"({"name": "A", "rotation": "left"})", "object 'A': 'rotation' must be a finite number"},
        {R"({"name": "A", "position": [1e300, 0]})", "object 'A': 'position' must hold finite numbers"},
        {R"({"name": "A", "scale": 1e39})", "object 'A': 'scale' must be a finite number"},
        {R"({"name": "A", "anchor": 3})", "object 'A': 'anchor' must be text"},
        {R"({"name": "A", "rect": {"anchor": []}})", "object 'A': 'anchor' must be text"},
        {R"({"name": "A", "rect": {"pivot": [0, 1e40]}})", "object 'A': 'pivot' must be [x, y] of finite numbers"},
        {R"({"name": "A", "components": [{"type": "Image", "color": [1, "x", 0]}]})",
         "object 'A' component 'Image': 'color' must be a colour"},
        {R"({"name": "A", "components": [{"type": "Text", "fontSize": 1e20}]})",
         "object 'A' component 'Text': 'fontSize' must be a whole number"},
        {R"({"name": "A", "components": [{"type": "Text", "fontSize": 2.5}]})",
         "object 'A' component 'Text': 'fontSize' must be a whole number"},
        {R"({"name": "A", "components": [{"type": "Image", "raycastTarget": 1}]})",
         "object 'A' component 'Image': 'raycastTarget' must be true or false"},
    };
    for (const auto& c : cases) {
        std::string err;
        // A type error thrown by the JSON code itself would pass through load. Here it is reported
        // with its case, and the loop carries on with the rest.
        EXPECT_NO_THROW(err = load(std::string(R"({"objects": [)") + c.object + "]}")) << c.object;
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.object << " gave: " << err;
        EXPECT_EQ(scene->FindIncludingInactive("A"), nullptr);
    }
}

TEST_F(Layout, TemplatesInstantiateUnderAParent) {
    // The process id keeps test processes running at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("nonogram-layout-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Prefabs");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything reads the file.
    std::ofstream(dir / "Prefabs" / "Item.json") << R"({"name": "Item", "children": [{"name": "Label",
        "components": [{"type": "Text", "text": "hi"}]}]})";
    platform::FileResources local(dir);
    // Replaces the fixture's resources, so "Prefabs/Item" now resolves to Prefabs/Item.json under
    // the temporary directory.
    services.provide<platform::Resources>(&local);
    auto* parent = scene->CreateObject("List");
    auto* a = scene->Instantiate("Prefabs/Item", parent);
    auto* b = scene->Instantiate("Prefabs/Item", parent);
    EXPECT_EQ(parent->childCount(), 2u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->FindChild("Label")->GetComponent<engine::Text>()->text, "hi");
    EXPECT_THROW(scene->Instantiate("Prefabs/Missing", parent), engine::LayoutError);
    // The services hold a plain pointer and outlive this function, so it must be pointed away from
    // local before local is destroyed.
    services.provide<platform::Resources>(&resources);
}

// Counts the layout files read.
struct CountingResources : platform::FileResources {
    using FileResources::FileResources;
    // Keyed by the path as asked for, without ".json". Mutable because LoadText is const.
    mutable std::map<std::string, int> reads;
    std::optional<std::string> LoadText(const std::string& path) const override {
        // Counted before the read, so an attempt that finds no file counts too.
        ++reads[path];
        return FileResources::LoadText(path);
    }
};

// Cell pulls in Mark as a nested template, so five instances would cost ten reads if nothing were
// kept. One read of each file is expected, while each cell still gets a Mark of its own.
TEST_F(Layout, ATemplateIsReadOnceHoweverOftenItIsInstantiated) {
    auto dir = std::filesystem::temp_directory_path() / "nonogram-layout-cache-test";
    std::filesystem::create_directories(dir / "Prefabs");
    std::ofstream(dir / "Prefabs" / "Cell.json") << R"({"name": "Cell", "children": [{"prefab": "Prefabs/Mark"}]})";
    std::ofstream(dir / "Prefabs" / "Mark.json")
        << R"({"name": "Mark", "components": [{"type": "Text", "text": "x"}]})";
    CountingResources local(dir);
    services.provide<platform::Resources>(&local);
    auto* parent = scene->CreateObject("Board");
    for (int i = 0; i < 5; ++i) scene->Instantiate("Prefabs/Cell", parent);
    EXPECT_EQ(parent->childCount(), 5u);
    for (auto& cell : parent->children()) EXPECT_EQ(cell->FindChild("Mark")->GetComponent<engine::Text>()->text, "x");
    EXPECT_EQ(local.reads["Prefabs/Cell"], 1);
    EXPECT_EQ(local.reads["Prefabs/Mark"], 1);
    // A file that failed to read is tried again, not remembered as missing.
    EXPECT_THROW(scene->Instantiate("Prefabs/Late", parent), engine::LayoutError);
    // Written only after the failed attempt above, so the second call succeeds only if it goes
    // back to the disk.
    std::ofstream(dir / "Prefabs" / "Late.json") << R"({"name": "Late"})";
    EXPECT_NE(scene->Instantiate("Prefabs/Late", parent), nullptr);
    services.provide<platform::Resources>(&resources);
    std::filesystem::remove_all(dir);
}

}  // namespace
