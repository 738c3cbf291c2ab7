#pragma once

namespace vantorel {

// What screen readers are told of the window beyond Qt's own accessible
// interfaces:
// - the main window is a window (Qt would make it a filler, a plain client
//   area);
// - a combo box is named by its accessible name ("Game mode"), as on every
//   other platform, and only without one by its current item, which Qt
//   hands out as the name of every combo box on Linux; the current item
//   stays its value;
// - a link label is a link with a press action.
// Installs the factory once; later calls do nothing.
void installAccessibleInterfaces();

} // namespace vantorel
