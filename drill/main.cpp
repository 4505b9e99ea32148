// The drill program ruda.
#include "drill/drill_main.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
    open_screen(argc, argv);
    drill_main(argc, argv);
}
