#pragma once
// Reading a window's property of 32-bit items (atoms, windows, cardinals) on
// X11; the Linux window code's one way to ask the window manager's hints.
#include <X11/Xlib.h>

#include <vector>

namespace rv {

// The items of property `name` of `window` when it is of `type` in 32-bit
// format; empty otherwise or when it is not set.
inline std::vector<unsigned long> x11_property(Display* display, Window window, const char* name, Atom type) {
    std::vector<unsigned long> out;
    Atom got_type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &got_type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && got_type == type && format == 32) {
        // Xlib hands 32-bit items as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return out;
}

}  // namespace rv
