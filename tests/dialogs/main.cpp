// Widget tests run under the offscreen platform with one QApplication.
#include "widget_test_main.h"

int main(int argc, char** argv) { return RunWidgetTests(argc, argv); }
