// The network tools of the tools archive, as this project ships them: one small program at
// every tool path. Started from the main window, it leaves "<its path>.started" beside itself,
// which is all a test or a curious user needs to see that it ran.

#include <fstream>
#include <string>

int main(int, char** argv) {
    const char* self = argv[0];
    if (self == nullptr) {
        return 1;
    }
    std::ofstream marker(std::string(self) + ".started", std::ios::trunc);
    marker << "started\n";
    return marker ? 0 : 1;
}
