#pragma once

// Puts the window system behind the platform layer's services: message boxes become real Qt
// boxes, files open in the desktop's web browser, the logon dialog becomes FVBLogon, and
// letting pending events run runs Qt's event loop once; every window opens within its screen;
// where the desktop names no icon theme, Debian's own supplies the pictures. The program calls it
// once at start-up; tests keep their scripted boxes and forms by not calling it.
void InstallQtServices();
