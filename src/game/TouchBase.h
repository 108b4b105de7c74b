// TouchBase.h: the board's input dispatcher: once a frame it reads the first touch (or, in
// the development editor, the left mouse button) and reports it as began, moved or finished.
#pragma once

#include <functional>

#include "engine/Math.h"

namespace engine {
class Input;
}

class TouchBase {
public:
    enum TouchBaseType { TouchBegan = 0, TouchMove = 1, TouchFinished = 2 };
    enum ArrowType { Null = 0, Up = 1, Right = 2, Down = 3, Left = 4 };

    using TouchFunc = std::function<void(int index, TouchBaseType type, engine::Vec3 point)>;
    using LongTapFunc = std::function<void(TouchBaseType type, engine::Vec3 point)>;
    using GestureFunc = std::function<void(TouchBaseType type, ArrowType arrow, engine::Vec3 point)>;

    TouchFunc onTouched;
    LongTapFunc onLongTap;
    GestureFunc onGesture;
    bool touchStarted = false;

    // `input` is read every poll; `editorMouse` picks the mouse path of the development editor.
    void Bind(const engine::Input* input, bool editorMouse) {
        input_ = input;
        editorMouse_ = editorMouse;
    }

    void RegistTouchFunc(TouchFunc callFunc) { onTouched = std::move(callFunc); }
    void RegistLongTapFunc(LongTapFunc callFunc) { onLongTap = std::move(callFunc); }
    void RegistArrowTapFunc(GestureFunc callFunc) { onGesture = std::move(callFunc); }

    void InvokeUpdate(float timDelta);
    void TouchEvent(TouchBaseType type, engine::Vec3 point) { ActiveOnTouched(0, type, point); }
    void ActiveOnTouched(int index, TouchBaseType type, engine::Vec3 point) {
        if (onTouched) onTouched(index, type, point);
    }
    void ActiveOnLongTap(TouchBaseType type, engine::Vec3 point) {
        if (onLongTap) onLongTap(type, point);
    }
    void ActiveOnGesture(TouchBaseType type, ArrowType arrow, engine::Vec3 point) {
        if (onGesture) onGesture(type, arrow, point);
    }

private:
    const engine::Input* input_ = nullptr;
    bool editorMouse_ = false;
};
