// A program that does nothing until it is ended: the process contract starts it and ends
// it by name. It ends by itself after a minute, so that a failed test leaves nothing
// running for long.
#include <thread>

int main() {
  for (int second = 0; second < 60; ++second) std::this_thread::sleep_for(std::chrono::seconds(1));
  return 0;
}
