/*
 * Plays sounds through the SDL_mixer back end on SDL's dummy driver, so no sound card is needed.
 * The fixture makes a temporary folder with a generated tone in it; a test builds the audio object
 * on that folder, and its constructor opens the device. Checked are whether effects and music
 * report as playing, how many warnings are logged and how much decoded sound is kept. Tests that
 * need an open device skip themselves when even the dummy driver fails.
 */
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vt {
namespace {

namespace fs = std::filesystem;

// Lowest byte first, as WAV files need: 22050 is 0x5622 and goes out in four bytes as 22 56 00 00.
void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A plain 16-bit mono PCM wave of a 440 Hz tone.
std::string toneWave(double seconds) {
    constexpr uint32_t rate = 22050;
    const auto samples = static_cast<uint32_t>(seconds * rate);
    std::string wave = "RIFF";
    // The RIFF size counts everything after itself: 36 bytes of header plus the data. Two seconds
    // are 44100 samples, so 88200 bytes of data and 88236 here.
    putLittleEndian(wave, 36 + samples * 2, 4);
    wave += "WAVEfmt ";
    putLittleEndian(wave, 16, 4);
    putLittleEndian(wave, 1, 2); // PCM
    putLittleEndian(wave, 1, 2); // mono
    putLittleEndian(wave, rate, 4);
    // Bytes a second, then bytes a sample, then bits a sample; with one channel of 16 bits these
    // are 44100, 2 and 16.
    putLittleEndian(wave, rate * 2, 4);
    putLittleEndian(wave, 2, 2);
    putLittleEndian(wave, 16, 2);
    wave += "data";
    putLittleEndian(wave, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        const auto level = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
        putLittleEndian(wave, static_cast<uint16_t>(level), 2);
    }
    return wave;
}

class SdlMixerAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Copied before setenv, which may overwrite the text getenv points at. In TearDown an
        // empty copy stands for a variable that was not set.
        if (const char* driver = std::getenv("SDL_AUDIODRIVER")) savedDriver = driver;
        // CI has no sound card: the dummy driver opens without one.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        log::setQuiet(true);
        std::string pattern = (fs::temp_directory_path() / "vt-audio-XXXXXX").string();
        // mkdtemp writes the chosen ending over the X's in pattern itself, so the folder's real
        // name can be read from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        write("tone.wav", toneWave(2.0));
    }
    void TearDown() override {
        if (savedDriver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        log::setQuiet(false);
        fs::remove_all(folder);
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    // Unique per run: each file name is reported only once per process.
    std::string uniqueName(const std::string& stem) const {
        return stem + folder.filename().string() + ".mp3";
    }

    fs::path folder;
    std::string savedDriver;
};

TEST_F(SdlMixerAudioTest, WithoutADeviceEveryCallIsSilent) {
    // Must come before the audio object is built, as its constructor opens the device; TearDown
    // puts the variable back.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const int warningsBefore = log::warningCount();
    SdlMixerAudio audio(folder.string());
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(log::warningCount(), warningsBefore + 1);
    audio.playMusic("tone.wav", true);
    audio.setMusicVolume(0.15f);
    audio.playEffect(1, "tone.wav", {});
    audio.setEffectsVolume(0.5f);
    audio.stopEffect(1);
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(1));
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(log::warningCount(), warningsBefore + 1);
}

TEST_F(SdlMixerAudioTest, PlaysAndStopsEffectsAndMusic) {
    SdlMixerAudio audio(folder.string());
    if (!audio.isOpen()) GTEST_SKIP() << "SDL_mixer cannot open even the dummy audio driver here";

    // Looping effects cannot run out by themselves, so isEffectPlaying changes only through the
    // stop calls.
    audio.playEffect(1, "tone.wav", {.loop = true});
    audio.playEffect(2, "tone.wav", {.loop = true, .pan = -1.0f, .gain = 0.5f});
    EXPECT_TRUE(audio.isEffectPlaying(1));
    EXPECT_TRUE(audio.isEffectPlaying(2));
    audio.stopEffect(1);
    EXPECT_FALSE(audio.isEffectPlaying(1));
    EXPECT_TRUE(audio.isEffectPlaying(2));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(2));

    audio.setMusicVolume(0.000000005f);
    audio.playMusic("tone.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
}

TEST_F(SdlMixerAudioTest, MoreEffectsThanChannelsDropTheExtraOnes) {
    SdlMixerAudio audio(folder.string());
    if (!audio.isOpen()) GTEST_SKIP() << "SDL_mixer cannot open even the dummy audio driver here";
    // One more than fits: the effect started last within the limit goes on, and the newcomer is
    // dropped.
    const int extra = SdlMixerAudio::kChannels + 1;
    for (int id = 1; id <= extra; ++id)
        audio.playEffect(id, "tone.wav", {.loop = true});
    EXPECT_TRUE(audio.isEffectPlaying(SdlMixerAudio::kChannels));
    EXPECT_FALSE(audio.isEffectPlaying(extra));
}

TEST_F(SdlMixerAudioTest, MissingOrBrokenFilesAreSilentAndReportedOnce) {
    SdlMixerAudio audio(folder.string());
    if (!audio.isOpen()) GTEST_SKIP() << "SDL_mixer cannot open even the dummy audio driver here";
    const std::string missing = uniqueName("missing_");
    const std::string broken = uniqueName("broken_");
    const std::string missingMusic = uniqueName("missing_music_");
    write(broken, "ID3 this is not an mp3 frame at all \x01\x02\xff\xfe");
    const int warningsBefore = log::warningCount();
    // Three rounds make nine calls but only three warnings, one for each file. The effect ids
    // change by round, so repeats are held back by file and not by id.
    for (int round = 0; round < 3; ++round) {
        audio.playEffect(10 + round, missing, {});
        audio.playEffect(20 + round, broken, {});
        audio.playMusic(missingMusic, true);
    }
    EXPECT_FALSE(audio.isEffectPlaying(10));
    EXPECT_FALSE(audio.isEffectPlaying(20));
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(log::warningCount(), warningsBefore + 3);
}

// A sound deleted from the asset folder is said to be missing, in words a parent can act on.
TEST_F(SdlMixerAudioTest, AMissingSoundIsSaidToBeNotFound) {
    SdlMixerAudio audio(folder.string());
    if (!audio.isOpen()) GTEST_SKIP() << "SDL_mixer cannot open even the dummy audio driver here";
    const std::string effect = uniqueName("deleted_");
    const std::string music = uniqueName("deleted_music_");
    // A folder with a sound's name does exist, so it gets a wording of its own instead of "not
    // found".
    fs::create_directory(folder / uniqueName("folder_"));
    std::vector<std::string> lines;
    log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    audio.playEffect(1, effect, {});
    audio.playMusic(music, true);
    audio.playEffect(2, uniqueName("folder_"), {});
    // Taken off before the first ASSERT, which returns at once on failure and would leave the sink
    // referring to a dead vector.
    log::setSink({});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "cannot play sound " + effect + ": " + (folder / effect).string() + " not found");
    EXPECT_EQ(lines[1], "cannot play music " + music + ": " + (folder / music).string() + " not found");
    EXPECT_EQ(lines[2], "cannot play sound " + uniqueName("folder_") + ": " +
                            (folder / uniqueName("folder_")).string() + " is not a file");
}

// Every sound of a long play decoded and kept would grow without end: past the budget the sounds
// played longest ago go, never one that is sounding.
TEST_F(SdlMixerAudioTest, DecodedSoundsKeepToTheirBudgetAndASoundingOneStays) {
    SdlMixerAudio audio(folder.string());
    if (!audio.isOpen()) GTEST_SKIP() << "SDL_mixer cannot open even the dummy audio driver here";
    // Equal lengths, so that each decodes to the same size and the budget can be counted in
    // sounds.
    for (int i = 0; i < 6; ++i)
        write("tone" + std::to_string(i) + ".wav", toneWave(1.0));
    audio.playEffect(1, "tone0.wav", {.loop = true});
    const size_t oneSound = audio.cachedSoundBytes();
    ASSERT_GT(oneSound, 0u);
    audio.setSoundBudget(oneSound * 3);
    for (int i = 1; i < 6; ++i) {
        audio.playEffect(10 + i, "tone" + std::to_string(i) + ".wav", {});
        // Stopped at once, as a sounding effect is not let go. tone0 loops from the start, so in
        // the end it stays beside the two played last, tone4 and tone5.
        audio.stopEffect(10 + i);
    }
    EXPECT_LE(audio.cachedSoundBytes(), oneSound * 3);
    EXPECT_EQ(audio.cachedSoundCount(), 3u);
    EXPECT_TRUE(audio.isEffectPlaying(1)) << "the looping sound was not let go";
    audio.setSoundBudget(0);
    EXPECT_EQ(audio.cachedSoundCount(), 1u) << "only the sounding one stays";
    audio.stopAllEffects();
    // Set again after the stop, so that the limit is applied to the sound that has just gone
    // quiet.
    audio.setSoundBudget(0);
    EXPECT_EQ(audio.cachedSoundBytes(), 0u);
    audio.playEffect(2, "tone0.wav", {});
    EXPECT_TRUE(audio.isEffectPlaying(2)) << "a sound let go is decoded again";
}

} // namespace
} // namespace vt
