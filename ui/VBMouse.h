#pragma once

#include <Qt>

// The mouse arguments that the toolkit's handlers take, from a Qt mouse event: the button as
// 1 left, 2 right, 4 middle, and the shift state as 1 Shift, 2 Ctrl, 4 Alt.
namespace VBMouse {

int Button(Qt::MouseButtons buttons);
int Shift(Qt::KeyboardModifiers modifiers);

} // namespace VBMouse
