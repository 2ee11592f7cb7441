#pragma once
// A scene with one canvas in a 1920x1080 window, and pointer steps that go through the frame as
// the back ends deliver them: edges cleared, events fed, then the frame.
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

#include <functional>
#include <string>

namespace podium::testing {

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        Input::SetScreenSize({1920.0f, 1080.0f});
        m_Canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }

    Canvas* MakeCanvas(const std::string& name, int sortOrder) {
        GameObject* object = MakeScene(name).CreateObject(name);
        auto* canvas = object->AddComponent<Canvas>();
        canvas->SortOrder = sortOrder;
        return canvas;
    }

    // An object with an image at a fixed place: `center` and `size` in canvas units from the
    // canvas's top-left corner.
    template <class Widget = Image>
    Widget* MakeBox(const std::string& name, Vector2 center, Vector2 size, GameObject* parent = nullptr) {
        GameObject* object =
            (parent ? parent : m_Canvas->GetGameObject())->GetScene()->CreateObject(name, parent ? parent : m_Canvas->GetGameObject());
        object->AddComponent<RectTransform>()->Place({0.0f, 0.0f}, center, size);
        auto* image = object->GetComponent<Image>() ? object->GetComponent<Image>() : object->AddComponent<Image>();
        if constexpr (std::is_same_v<Widget, Image>) return image;
        else return object->AddComponent<Widget>();
    }

    static void Step(const std::function<void()>& events = {}) {
        Input::BeginFrame();
        if (events) events();
        Frames(1);
    }
    static void Down(int64_t id, Vector2 at) { Step([&] { Input::PointerDown(id, at); }); }
    static void Move(int64_t id, Vector2 at) { Step([&] { Input::PointerMove(id, at); }); }
    static void Up(int64_t id, Vector2 at) { Step([&] { Input::PointerUp(id, at); }); }
    static void Tap(int64_t id, Vector2 at) {
        Down(id, at);
        Up(id, at);
    }

    Canvas* m_Canvas = nullptr;
};

} // namespace podium::testing
