// sounddemo: plays a tone and then a short mixed sequence through the program's sound output
// (the real audio device), to hear the mixer, the server and the output driver at work.
//
//   cmake --build build/release --target sounddemo && build/release/tools/sounddemo/sounddemo
#include "sounddemo/demo.h"

int main() {
    return playsounddemo();
}
