#pragma once
// Windows: the window has one window procedure of the program's
// (window_frame_win.cpp), put in front of GLFW's own when the window frame or
// the window system first needs it and taken out when neither does. It answers
// the frame's messages while a WindowFrame has the window and the end of the
// session while the window system is guarded (src/platform/window_system.h),
// and hands every other message on to GLFW's procedure.
#include <windows.h>

#include "src/platform/window_system.h"

namespace rv {

// From now on the end of the session is answered from `answers`.
void answer_end_of_session(HWND window, SessionAnswers answers);
// From now on the end of the session goes to GLFW's procedure as it came.
void stop_answering_end_of_session(HWND window);

}  // namespace rv
