// Stands in for the vendor's photo decoder: writes zp.bmp beside the photo file, naming the interface kind.
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int32_t GetBmp(const char *photoFile, int32_t interfaceKind)
{
    std::string bitmap(photoFile);
    bitmap.erase(bitmap.find_last_of('/') + 1);
    bitmap += "zp.bmp";
    std::FILE *file = std::fopen(bitmap.c_str(), "wb");
    if (!file)
        return -1;
    std::fprintf(file, "kind %d", static_cast<int>(interfaceKind));
    return std::fclose(file) == 0 ? 1 : -1;
}
