// zat: the movie recorder, run once per game turn.
#include "recorder_run.h"

int main(int argc, char** argv) {
    RunRecorder(argc, argv);
}
