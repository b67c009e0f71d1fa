#pragma once

// Puts the window system behind the platform layer's services: message boxes become real Qt
// boxes, and letting pending events run runs Qt's event loop once. The program calls it once at
// start-up; tests keep their scripted boxes by not calling it.
void InstallQtServices();
