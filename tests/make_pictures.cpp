// Writes the test pictures: every NAME.txt description in the directory named
// (tests/pictures) becomes NAME.i4n beside it. Run it after changing a
// description and commit both; test_pictures checks that they agree.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/picture_source.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_pictures DIRECTORY\n";
        return 2;
    }
    int status = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path());
        PictureText picture;
        std::string error;
        std::filesystem::path out = entry.path();
        out.replace_extension(".i4n");
        if (!parse_picture_text(in, &picture, &error)) {
            std::cerr << entry.path().string() << ": " << error << '\n';
            status = 1;
        } else if (!write_file(out.string(), picture_bytes(picture))) {
            std::cerr << "cannot write " << out.string() << '\n';
            status = 1;
        }
    }
    return status;
}
