/*
 * Checks the Audio singleton from two sides: the trace line a call writes and what a recording
 * backend was told. A test makes calls on Audio, then reads the RecordingAudio or the last trace
 * line with its time stamp removed. The fixture resets Audio, installs the backend and clears the
 * trace in that order, so that volumes and lines from before do not count. Audio owns the backend;
 * the fixture keeps a plain pointer to it, which is good only while that backend stays installed.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/automation/Trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace vt {
namespace {

// The line without its time stamp, which depends on whatever clock the trace has.
std::string untimed(const std::string& line) {
    // Everything before the event key is cut and the brace put back, so {"t":2,"event":"music"}
    // would become {"event":"music"}. A line without the key comes back whole.
    const auto event = line.find("\"event\"");
    if (event == std::string::npos) return line;
    std::string out = "{";
    return out.append(line, event);
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Audio::instance().reset();
        auto backend = std::make_unique<RecordingAudio>();
        // The pointer must be taken before the move below, which leaves the unique_ptr empty.
        recording = backend.get();
        audio().setBackend(std::move(backend));
        // Comes last, so that anything traced while the backend was being installed is gone before
        // the test starts.
        Trace::instance().clearLines();
    }
    void TearDown() override { Audio::instance().reset(); }

    static Audio& audio() { return Audio::instance(); }
    // Gives an empty string when nothing was traced, so a comparison fails plainly; back() on an
    // empty container would be undefined.
    static std::string lastLine() {
        const auto& lines = Trace::instance().lines();
        return lines.empty() ? "" : untimed(lines.back());
    }

    RecordingAudio* recording = nullptr;
};

// One row of the table: a label for failure messages, the call to make and the exact line expected
// from it.
struct TraceCase {
    const char* name;
    std::function<void(Audio&)> call;
    const char* line;
};

TEST_F(AudioTest, EachCallWritesItsTraceLine) {
    // The rows also pin the number rules. Pan and gain are written only when they differ from
    // their defaults, the third argument of playEffect does not show in the line, tiny volumes
    // keep their exponent form instead of becoming 0, a volume of 3 is traced as 1, and NaN as 0.
    const TraceCase cases[] = {
        {"music", [](Audio& a) { a.playMusic("brimble_bg.mp3", true); },
         R"({"event":"music","op":"play","file":"brimble_bg.mp3","loop":true})"},
        {"music once", [](Audio& a) { a.playMusic("cheer.mp3", false); },
         R"({"event":"music","op":"play","file":"cheer.mp3","loop":false})"},
        {"music volume", [](Audio& a) { a.setMusicVolume(0.15f); },
         R"({"event":"music","op":"volume","value":0.15})"},
        {"music off in an activity", [](Audio& a) { a.setMusicVolume(0.0000005f); },
         R"({"event":"music","op":"volume","value":5e-07})"},
        {"music off on the main screen", [](Audio& a) { a.setMusicVolume(0.000000005f); },
         R"({"event":"music","op":"volume","value":5e-09})"},
        {"effect", [](Audio& a) { a.playEffect("tap_button.mp3"); },
         R"({"event":"effect","op":"play","file":"tap_button.mp3","loop":false})"},
        {"looping effect", [](Audio& a) { a.playEffect("scissorcut.mp3", true); },
         R"({"event":"effect","op":"play","file":"scissorcut.mp3","loop":true})"},
        {"effect off the defaults", [](Audio& a) { a.playEffect("cheer.mp3", false, 1, -0.5f, 0.25f); },
         R"({"event":"effect","op":"play","file":"cheer.mp3","loop":false,"pan":-0.5,"gain":0.25})"},
        {"stop all", [](Audio& a) { a.stopAllEffects(); }, R"({"event":"effect","op":"stop_all"})"},
        {"effects volume", [](Audio& a) { a.setEffectsVolume(1); },
         R"({"event":"effect","op":"volume","value":1})"},
        {"effects off", [](Audio& a) { a.setEffectsVolume(0.000000005f); },
         R"({"event":"effect","op":"volume","value":5e-09})"},
        {"volume above full", [](Audio& a) { a.setMusicVolume(3); },
         R"({"event":"music","op":"volume","value":1})"},
        {"volume not a number", [](Audio& a) { a.setMusicVolume(std::numeric_limits<float>::quiet_NaN()); },
         R"({"event":"music","op":"volume","value":0})"},
    };
    for (const auto& c : cases) {
        // Clearing before each row makes the size check below prove that one call writes exactly
        // one line.
        Trace::instance().clearLines();
        c.call(audio());
        EXPECT_EQ(Trace::instance().lines().size(), 1u) << c.name;
        EXPECT_EQ(lastLine(), c.line) << c.name;
    }
}

TEST_F(AudioTest, TinyVolumesStayAudiblyNonZero) {
    audio().setMusicVolume(0.000000005f);
    audio().setEffectsVolume(0.000000005f);
    // The front end and the backend are both checked, since rounding to zero in either would lose
    // the difference between very quiet and off.
    EXPECT_GT(audio().musicVolume(), 0.0f);
    EXPECT_GT(recording->musicVolume(), 0.0f);
    EXPECT_GT(recording->effectsVolume(), 0.0f);
    const std::string line = lastLine();
    // The 8 skips the characters of "value": including its quotes and colon; stod then stops by
    // itself at the closing brace.
    const double traced = std::stod(line.substr(line.find("\"value\":") + 8));
    // The tolerance is far below 5e-9, so a value rounded to 0 fails, while the float error of
    // about 3e-16 passes.
    EXPECT_NEAR(traced, 5e-9, 1e-15);
}

TEST_F(AudioTest, RecordingBackendKeepsWhatWouldBeHeard) {
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 1.0f);
    audio().playMusic("brimble_bg.mp3", true);
    audio().setMusicVolume(0.15f);
    // The returned ids are the only handle on a running loop; both are kept to show that stopping
    // one leaves the other.
    const int cut = audio().playEffect("scissorcut.mp3", true);
    const int loopTwo = audio().playEffect("particle_SFX.mp3", true);
    audio().playEffect("tap_button.mp3");

    EXPECT_EQ(recording->musicFile(), "brimble_bg.mp3");
    EXPECT_TRUE(recording->musicLooping());
    EXPECT_EQ(recording->musicStarts(), 1);
    EXPECT_FLOAT_EQ(recording->musicVolume(), 0.15f);
    // Effects are listed in the order they were started, looping or not, while loopingEffects
    // holds only the two that still sound.
    EXPECT_EQ(recording->effectsPlayed(),
              (std::vector<std::string>{"scissorcut.mp3", "particle_SFX.mp3", "tap_button.mp3"}));
    ASSERT_EQ(recording->loopingEffects().size(), 2u);

    audio().stopEffect(cut);
    EXPECT_EQ(lastLine(), R"({"event":"effect","op":"stop","id":)" + std::to_string(cut) + "}");
    ASSERT_EQ(recording->loopingEffects().size(), 1u);
    // The map is keyed by effect id, so the one entry left must be the loop that was not stopped.
    EXPECT_EQ(recording->loopingEffects().begin()->first, loopTwo);

    audio().stopAllEffects();
    EXPECT_TRUE(recording->loopingEffects().empty());
}

TEST_F(AudioTest, MutedMusicComesBackWithoutRestarting) {
    audio().playMusic("brimble_bg.mp3", true);
    audio().setMusicVolume(0.15f);
    audio().setMusicVolume(0.0000005f);
    audio().setMusicVolume(0.15f);
    // The near-zero volume is only a volume change, not a stop, so the count stays at the single
    // start from playMusic.
    EXPECT_EQ(recording->musicStarts(), 1);
    EXPECT_FLOAT_EQ(recording->musicVolume(), 0.15f);
}

TEST_F(AudioTest, NewBackendTakesTheCurrentVolumes) {
    audio().setMusicVolume(0.15f);
    audio().setEffectsVolume(0.000000005f);
    auto next = std::make_unique<RecordingAudio>();
    RecordingAudio* nextRecording = next.get();
    // The fixture's recording pointer is not used after this, because its backend has just been
    // replaced.
    audio().setBackend(std::move(next));
    // The volumes were set before this backend was installed, so setBackend itself must have
    // passed them on.
    EXPECT_FLOAT_EQ(nextRecording->musicVolume(), 0.15f);
    EXPECT_FLOAT_EQ(nextRecording->effectsVolume(), 0.000000005f);
    EXPECT_EQ(&audio().backend(), nextRecording);
}

} // namespace
} // namespace vt
