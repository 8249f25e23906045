// The program's entry point: the kit owns main, as the class library's
// startup code does on Windows. Test programs link the kit without it.

#include "kit/win/winapp.h"

int main(int argc, char** argv) {
    return kit::RunApplication(argc, argv);
}
