// Headless runs in a folder of their own, frames and WAV read back, frames compared, PNGs decoded.
#include "tests/support/headless_run.h"

#include <png.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

HeadlessRun RunHeadless(const std::string& path, const std::vector<std::string>& args,
                        ProgramSettings settings, const std::string& capture, bool wav) {
    static std::atomic<int> runs{0};
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("retrace-headless-" + std::to_string(getpid()) + "-" + std::to_string(runs++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "frames");
    settings["RETRACE_BACKEND"] = "headless";
    if (!capture.empty()) {
        settings["RETRACE_CAPTURE"] = capture;
        settings["RETRACE_CAPTURE_DIR"] = (dir / "frames").string();
    }
    if (wav) settings["RETRACE_WAV"] = (dir / "sound.wav").string();
    HeadlessRun result;
    result.Run = RunProgram(path, args, settings);
    for (const auto& entry : std::filesystem::directory_iterator(dir / "frames"))
        result.Frames[entry.path().filename()] = ReadFile(entry.path());
    if (wav) result.Wav = ReadFile(dir / "sound.wav");
    std::filesystem::remove_all(dir);
    return result;
}

std::string FramesThatDiffer(const std::map<std::string, std::string>& first,
                             const std::map<std::string, std::string>& second) {
    std::string names;
    auto add = [&](const std::string& name) { names += (names.empty() ? "" : " ") + name; };
    for (const auto& [name, png] : first) {
        auto other = second.find(name);
        if (other == second.end() || other->second != png) add(name);
    }
    for (const auto& [name, png] : second)
        if (!first.count(name)) add(name);
    return names;
}

RgbPicture DecodePng(const std::string& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    RgbPicture picture;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        picture.Pixels.push_back(static_cast<uint32_t>(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return picture;
}
