/* Keeps Wine's desktop alive for a whole test session: one hidden window,
 * and nothing else. Wine ends the desktop's process a moment after the last
 * window of any program has gone, and starts it anew with the next window,
 * taking that program's standard handles along (see tools/wine-session). */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
  (void)previous;
  (void)command;
  (void)show;
  HWND window = CreateWindowExW(0, L"STATIC", L"desktop keeper", WS_POPUP, 0, 0, 1, 1, NULL, NULL, instance, NULL);
  if (!window) return 1;
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
