// Stands in for the vendor's reader library: a reader on USB port 1002 with a card on it. The read writes
// fixed texts into the two files it is given and accepts only the program's way of calling it.
#include <cstdint>
#include <cstdio>

namespace {
constexpr int32_t ReaderPort = 1002;

bool writeText(const char *path, const char *text)
{
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    std::fputs(text, file);
    return std::fclose(file) == 0;
}
} // namespace

extern "C" {
int32_t SDT_OpenPort(int32_t port)
{
    return port == ReaderPort ? 144 : 1;
}

int32_t SDT_ClosePort(int32_t)
{
    return 144;
}

int32_t SDT_StartFindIDCard(int32_t port, uint8_t *number, int32_t flag)
{
    if (port != ReaderPort || flag != 1)
        return 128;
    number[0] = number[1] = number[2] = number[3] = 0x5a;
    return 159;
}

int32_t SDT_SelectIDCard(int32_t port, uint8_t *number, int32_t flag)
{
    return port == ReaderPort && flag == 1 && number[3] == 0x5a ? 144 : 129;
}

int32_t SDT_ReadBaseMsgToFile(int32_t port, const char *textFile, uint32_t *textLength, const char *photoFile,
                              uint32_t *photoLength, int32_t flag)
{
    if (port != ReaderPort || flag != 1 || *textLength != 0 || *photoLength != 0)
        return 65;
    if (!writeText(textFile, "fake text") || !writeText(photoFile, "fake photo"))
        return 65;
    *textLength = 256;
    *photoLength = 1024;
    return 144;
}
}
