// The pages of the grown-ups' corner.

#include "app/ChildDrawings.h"
#include "app/GameState.h"
#include "app/GrownUpsChoices.h"
#include "app/Language.h"
#include "app/Layout.h"
#include "app/ProjectTable.h"
#include "app/Voice.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemShell.h"
#include "engine/render/Png.h"
#include "engine/settings/Settings.h"
#include "screens/GrownUpsCorner.h"

#include <algorithm>
#include <cmath>

#ifndef VT_VERSION
// Stands in when the build passes no version. It has to stay a string literal, since the About
// page appends it to a std::string.
#define VT_VERSION "unknown"
#endif

namespace {

namespace fs = std::filesystem;

// Design x of the knob at level 0, with kSliderRight the same for level 1. The track is centred on
// their midpoint, 665, and setSlider and levelAt both convert over this span.
constexpr float kSliderLeft = 465;
constexpr float kSliderRight = 865;
// Has to equal the 4 columns times the 2 rows below, because a slot number indexes kThumbX with
// slot % 4 and kThumbY with slot / 4.
constexpr size_t kThumbsPerPage = 8;
constexpr float kThumbX[4] = {320, 496, 672, 848};
constexpr float kThumbY[2] = {500, 320};

std::shared_ptr<vt::Sprite> drawingSprite(const fs::path& file) {
    std::string error;
    auto image = vt::loadPng(file.string(), &error);
    if (!image) {
        vt::log::warnOnce("corner:" + file.string(), "drawing " + file.string() + " not shown: " + error);
        return vt::Sprite::create("shelf_spot.png");
    }
    auto texture = std::make_shared<vt::Texture>();
    texture->image = std::move(*image);
    texture->name = file.filename().string();
    return vt::Sprite::createWithTexture(texture);
}

// Takes the smaller of the two ratios, so the whole picture fits and keeps its proportions: 1024 x
// 768 into 134 x 100 gives min(0.131, 0.130), about 133 x 100. Smaller pictures are enlarged by
// the same rule. A sprite without a size keeps its scale, which avoids a division by zero.
void fitInto(vt::Sprite& sprite, float width, float height) {
    const vt::Size size = sprite.contentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const float s = std::min(width / size.width, height / size.height);
    sprite.setScale(s * game::designScaleX(), s * game::designScaleY());
}

// Rounds to the nearest whole number, halves upwards: 0.625 becomes "63 %".
std::string percent(float level) {
    return std::to_string(static_cast<int>(std::lround(level * 100))) + " %";
}

// Project titles may hold line breaks, while the card list gives each title one row.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

// --- sound ---

void GrownUpsCorner::buildSoundPage() {
    pageTitle->setString(game::tr(N_("Sound")));
    sliders_.reserve(3);
    // A slider has two callbacks: the first changes only the sounding volume, the second hands the
    // level to the game state. The level is a share of the normal volume, so 0.5 plays at half of
    // kMusicOnVolume. While isMusic is not 1 the first callback does nothing, so moving the knob
    // cannot bring back switched-off music.
    addSlider(
        "music", game::tr(N_("Music")), 540, game::musicLevel(),
        [](float level) {
            if (isMusic == 1) vt::Audio::instance().setMusicVolume(game::kMusicOnVolume * level);
        },
        [](float level) { game::setMusicLevel(level); });
    addSlider(
        "effects", game::tr(N_("Sound effects")), 400, game::effectsLevel(),
        [](float level) {
            // The same guard as for the music, here with isVocal.
            if (isVocal == 1) vt::Audio::instance().setEffectsVolume(game::kEffectsOnVolume * level);
        },
        [](float level) {
            // The level is set before the sample plays, so that the tap sound comes after the new
            // choice.
            game::setEffectsLevel(level);
            vt::Audio::instance().playEffect("tap_button.mp3");
        });
    // The voice has no running volume to adjust, hence the empty first callback. The second stores
    // the level and then speaks a sample phrase.
    addSlider(
        "voice", game::tr(N_("Voice")), 260, game::voiceLevel(), [](float) {},
        [](float level) {
            game::setVoiceLevel(level);
            game::speak("Cooking Tray");
        });
}

// Builds one row at height y and appends it to sliders_. The knob starts at the left end and the
// value text empty; the closing setSlider call puts both in step with the level.
void GrownUpsCorner::addSlider(const std::string& name, const std::string& title, float y, float level,
                               std::function<void(float)> apply, std::function<void(float)> keep) {
    addText(name + "Label", title, {230, y}, 28);
    Slider slider;
    slider.track = addPicture(name + "Slider", "corner_slider.png", {(kSliderLeft + kSliderRight) / 2, y});
    slider.knob = addPicture(name + "Knob", "corner_knob.png", {kSliderLeft, y}, 1, 7);
    slider.value = addText(name + "Value", "", {985, y}, 24, vt::TextAlign::Right);
    slider.apply = std::move(apply);
    slider.keep = std::move(keep);
    sliders_.push_back(slider);
    setSlider(sliders_.back(), level);
}

// Changes only what is seen: neither callback runs here, so a caller that wants the level heard or
// stored must run them itself. Levels outside 0 to 1 are clamped.
void GrownUpsCorner::setSlider(Slider& slider, float level) {
    level = std::clamp(level, 0.0f, 1.0f);
    // Level 0.25 gives 465 + 400 * 0.25 = 565.
    const float x = kSliderLeft + (kSliderRight - kSliderLeft) * level;
    // The track's y is already in screen units; dividing by the scale turns it back into design
    // units, which designPoint expects.
    slider.knob->setPosition(game::designPoint(x, slider.track->positionY() / game::designScaleY()));
    slider.value->setString(percent(level));
}

// The inverse of setSlider, for an x in screen units: design x 765 gives (765 - 465) / 400 = 0.75,
// and positions beyond either end give 0 or 1. The slider itself is not needed, as all of them
// share the same ends.
float GrownUpsCorner::levelAt(const Slider&, float x) const {
    const float design = x / game::designScaleX();
    return std::clamp((design - kSliderLeft) / (kSliderRight - kSliderLeft), 0.0f, 1.0f);
}

// --- gentle mode ---

void GrownUpsCorner::buildGentlePage() {
    pageTitle->setString(game::tr(N_("Gentle mode")));
    const bool on = game::gentleMode();
    addText("gentleLabel", game::tr(N_("For the youngest, 3 to 4 years old")), {230, 560}, 28,
            vt::TextAlign::Left, 600);
    // The press reads the mode afresh instead of using the captured picture state, then shows the
    // page again so that the switch picture follows the new value.
    addButton("gentleSwitch", on ? "corner_toggle_on.png" : "corner_toggle_off.png", {910, 560}, 1, [this] {
        game::setGentleMode(!game::gentleMode());
        showPage(Page::Gentle);
    });
    addText(
        "gentleText",
        game::tr(N_("Things are picked up a little beside them, a drop counts when it comes near its place "
                    "(the piece then glides in), lines count when traced close by, and the pointing hand "
                    "shows the next step sooner. It starts with the next craft opened.")),
        {230, 380}, 22, vt::TextAlign::Left, 740);
}

// --- drawings ---

void GrownUpsCorner::buildDrawingsPage() {
    // The list is read anew on each build and turned round, so the last entry comes first. Indexes
    // handed to viewDrawing and askToDelete count in this reversed order and hold only until the
    // next build.
    drawings_ = game::listDrawings();
    std::reverse(drawings_.begin(), drawings_.end());
    // Rounds up: 17 drawings give (17 + 7) / 8 = 3 pages. Without drawings the count is still 1,
    // which keeps the upper bound of the clamp below from becoming -1.
    const size_t pages = std::max<size_t>(1, (drawings_.size() + kThumbsPerPage - 1) / kThumbsPerPage);
    // Deleting can take away the page being shown: with 16 drawings left of 17, index 2 falls back
    // to 1.
    drawingsPage_ = std::clamp(drawingsPage_, 0, static_cast<int>(pages) - 1);
    pageTitle->setString(game::tr(N_("Drawings")) + " (" + std::to_string(drawings_.size()) + ")");
    if (drawings_.empty())
        addText("drawingsEmpty",
                game::tr(N_("No drawing is kept yet: the crayons project keeps each finished drawing here.")),
                {230, 420}, 24, vt::TextAlign::Left, 740);
    // On page index 1 the first drawing is 8, so drawing 13 takes slot 5: second column, second
    // row, at (496, 320).
    const size_t first = static_cast<size_t>(drawingsPage_) * kThumbsPerPage;
    for (size_t i = first; i < drawings_.size() && i < first + kThumbsPerPage; ++i) {
        const size_t slot = i - first;
        const vt::Vec2 at{kThumbX[slot % 4], kThumbY[slot / 4]};
        vt::Sprite* picture = static_cast<vt::Sprite*>(pageNode(drawingSprite(drawings_[i]), 5));
        picture->setName("thumbs[" + std::to_string(slot) + "]");
        picture->setPosition(game::designPoint(at.x, at.y));
        fitInto(*picture, 134, 100);
        vt::Sprite* frame =
            addPicture("thumbFrames[" + std::to_string(slot) + "]", "shelf_frame.png", at, 1.15f, 6);
        // The frame lies over the picture and acts as its button. The action holds an index, not a
        // path, and viewDrawing checks it against the list.
        buttons_.push_back({frame, [this, i] { viewDrawing(i); }});
    }
    // Each arrow exists only when there is a page on its side, so the presses cannot carry
    // drawingsPage_ out of range.
    if (drawingsPage_ > 0)
        addButton("thumbsPrevious", "corner_left.png", {240, 410}, 0.6f, [this] {
            --drawingsPage_;
            showPage(Page::Drawings);
        });
    if (drawingsPage_ + 1 < static_cast<int>(pages))
        addButton("thumbsNext", "corner_right.png", {960, 410}, 0.6f, [this] {
            ++drawingsPage_;
            showPage(Page::Drawings);
        });
    const std::string folder = game::drawingsFolder().string();
    addText("drawingsFolder",
            folder.empty() ? game::tr(N_("No drawings folder")) : game::tr(N_("Kept in:")) + " " + folder,
            {230, 190}, 18, vt::TextAlign::Left, 760);
    if (!drawings_.empty()) {
        addButton("deleteAll", "corner_trash.png", {270, 110}, 0.8f, [this] { askToDeleteAll(); });
        addText("deleteAllLabel", game::tr(N_("Delete all")), {270, 58}, 16, vt::TextAlign::Center);
    }
    // In the browser the drawings are handed over as downloads, one per file; elsewhere the folder
    // itself can be copied as a path or opened.
    if (vt::shell::inBrowser()) {
        if (!drawings_.empty()) {
            addButton("downloadAll", "corner_open.png", {400, 110}, 0.8f, [this] {
                for (const fs::path& file : drawings_)
                    vt::shell::download(file);
            });
            addText("downloadAllLabel", game::tr(N_("Download all")), {400, 58}, 16, vt::TextAlign::Center);
        }
    } else if (!folder.empty()) {
        addText("copyFolderLabel", game::tr(N_("Copy the path")), {400, 58}, 16, vt::TextAlign::Center);
        addText("openFolderLabel", game::tr(N_("Open the folder")), {530, 58}, 16, vt::TextAlign::Center);
        // The notice has to be set before showPage, because the page picks it up while it is being
        // built. The folder is captured by value, as the local is gone when the button is pressed.
        addButton("copyFolder", "corner_copy.png", {400, 110}, 0.8f, [this, folder] {
            vt::shell::copyText(folder);
            notice_ = game::tr(N_("The folder's path is on the clipboard."));
            showPage(Page::Drawings);
        });
        addButton("openFolder", "corner_folder.png", {530, 110}, 0.8f, [this] {
            std::error_code code;
            // The folder may not exist yet, so it is made before it is opened. The error_code
            // overload reports a failure without throwing; the notice then depends on
            // openWithSystem alone.
            fs::create_directories(game::drawingsFolder(), code);
            notice_ = vt::shell::openWithSystem(game::drawingsFolder())
                          ? game::tr(N_("The folder opens in the file manager."))
                          : game::tr(N_("The folder could not be opened."));
            showPage(Page::Drawings);
        });
    }
    // A notice lasts for one build: it is shown here and cleared at once, so the next visit to the
    // page does not repeat it.
    if (!notice_.empty()) addText("drawingsNotice", notice_, {610, 110}, 18, vt::TextAlign::Left, 380);
    notice_.clear();
}

// Lays an enlarged drawing with its own buttons over the page, at depths 200 to 202, well above
// the thumbnails at 5 and 6. An index past the end is ignored. Any dialog still open is closed
// first, since dialog_ and dialogButtons_ describe a single one.
void GrownUpsCorner::viewDrawing(size_t index) {
    if (index >= drawings_.size()) return;
    closeDialog();
    // Marks where the viewer's nodes begin: with 40 nodes on the page now, dialog_ receives those
    // from index 40 on. Everything belonging to the viewer must therefore be added between here
    // and that assignment.
    const size_t before = pageNodes_.size();
    vt::Sprite* shade = addPicture("viewerShade", "Ex2_1_Black_Screen.png", {512, 384}, 1, 200);
    shade->setOpacity(215);
    vt::Sprite* picture = static_cast<vt::Sprite*>(pageNode(drawingSprite(drawings_[index]), 201));
    picture->setName("viewedDrawing");
    picture->setPosition(game::designPoint(597, 440));
    fitInto(*picture, 546, 410);
    addPicture("viewerFrame", "shelf_frame_big.png", {597, 440}, 0.7f, 202);
    vt::Sprite* remove = addPicture("viewerDelete", "corner_trash.png", {497, 120}, 0.9f, 202);
    vt::Sprite* close = addPicture("viewerClose", "corner_close.png", {697, 120}, 0.9f, 202);
    // These go to dialogButtons_, apart from the buttons of the page underneath.
    std::vector<Button> buttons = {{remove, [this, index] { askToDelete(index); }},
                                   {close, [this] { closeDialog(); }}};
    if (vt::shell::inBrowser()) {
        vt::Sprite* save = addPicture("viewerDownload", "corner_open.png", {597, 120}, 0.9f, 202);
        buttons.push_back({save, [this, index] { vt::shell::download(drawings_[index]); }});
    }
    dialog_.assign(pageNodes_.begin() + static_cast<long>(before), pageNodes_.end());
    dialogButtons_ = std::move(buttons);
}

void GrownUpsCorner::askToDelete(size_t index) {
    if (index >= drawings_.size()) return;
    // The path is copied because the answer comes later: the deletion then names the file itself
    // and does not depend on the list's order.
    const fs::path file = drawings_[index];
    openDialog(game::tr(N_("Delete this drawing? It cannot be brought back.")), [this, file] {
        game::deleteDrawing(file);
        // Showing the page again rereads the list, which drops the deleted file and corrects the
        // page number.
        showPage(Page::Drawings);
    });
}

void GrownUpsCorner::askToDeleteAll() {
    openDialog(game::tr(N_("Delete all the drawings? They cannot be brought back.")), [this] {
        game::deleteAllDrawings();
        drawingsPage_ = 0;
        showPage(Page::Drawings);
    });
}

// --- cards ---

// Beside the assets in a build folder; in share/doc/vorlentide/cards when installed.
fs::path GrownUpsCorner::cardsFolder() const {
    const fs::path assets = vt::Assets::instance().root();
    // The first candidate that holds the A4 booklet wins, so the booklet marks a finished set of
    // cards. Lookup errors count as absence, and an empty path tells openCard that there is no
    // set.
    for (const fs::path& folder : {assets / "cards", assets.parent_path() / "cards",
                                   assets.parent_path() / "doc" / "vorlentide" / "cards"}) {
        std::error_code code;
        if (fs::exists(folder / "A4" / "booklet.pdf", code)) return folder;
    }
    return {};
}

// The card in the child's language where it was made, else the English one.
fs::path GrownUpsCorner::cardFile(const fs::path& folder, const std::string& card) const {
    // For language "de" and card "booklet" this tries de/A4/booklet.pdf, then A4/booklet.pdf. The
    // second path is returned without a check, so failure to open it has to be handled by the
    // caller.
    const fs::path translated = folder / game::currentLanguage() / "A4" / (card + ".pdf");
    std::error_code code;
    return fs::exists(translated, code) ? translated : folder / "A4" / (card + ".pdf");
}

void GrownUpsCorner::openCard(const std::string& card) {
    // The browser gets an address relative to the game's page, without the language lookup, and
    // the page stays as it is with no notice.
    if (vt::shell::inBrowser()) {
        vt::shell::openAddress("cards/A4/" + card + ".pdf");
        return;
    }
    const fs::path folder = cardsFolder();
    // The folder test comes first, so no file is looked up or opened when there is no set of
    // cards.
    notice_ = !folder.empty() && vt::shell::openWithSystem(cardFile(folder, card))
                  ? game::tr(N_("The card opens in the document viewer."))
                  : game::tr(N_("The cards are not made yet:")) + " cmake --build build --target cards";
    showPage(Page::Cards);
}

void GrownUpsCorner::buildCardsPage() {
    pageTitle->setString(game::tr(N_("Make it for real")));
    addText(
        "cardsText",
        game::tr(N_("Printable cards to make each craft at home, with real waste and a grown-up's help.")),
        {230, 600}, 20, vt::TextAlign::Left, 740);
    std::vector<std::pair<std::string, std::string>> cards = {
        {"booklet", game::tr(N_("All ten in one booklet"))}};
    // The manifest name of a craft is also the file name of its card, without the extension.
    for (int number = 1; number <= game::kProjectCount; ++number)
        cards.push_back(
            {game::craftArtManifest(number), oneLine(game::tr(game::projectNumbered(number)->title))});
    for (size_t i = 0; i < cards.size(); ++i) {
        // Six rows to a column: entry 7 goes to the right column's second row, x 620 and y 525 -
        // 78 = 447.
        const float x = i < 6 ? 230 : 620;
        const float y = 525 - 78 * static_cast<float>(i % 6);
        const std::string name = "cards[" + std::to_string(i) + "]";
        addButton(name, "corner_cards.png", {x + 26, y}, 0.55f,
                  [this, card = cards[i].first] { openCard(card); });
        vt::Label* title =
            addText(name + "Title", cards[i].second, {x + 62, y}, 16, vt::TextAlign::Left, 300);
        // The title opens the card as well as the picture does. Both actions copy the card's name,
        // since the list is local to this method.
        buttons_.push_back({title, [this, card = cards[i].first] { openCard(card); }});
    }
    if (!notice_.empty()) addText("cardsNotice", notice_, {230, 62}, 18, vt::TextAlign::Left, 740);
    notice_.clear();
}

// --- language ---

void GrownUpsCorner::buildLanguagePage() {
    pageTitle->setString(game::tr(N_("Language")));
    const std::vector<game::Language> languages = game::availableLanguages();
    // Reads the stored choice before the language in use, because a new choice takes effect only
    // from the next screen while the switches should show it at once.
    const std::string chosen =
        vt::Settings::instance().getString(game::kLanguageSettingKey, game::currentLanguage());
    // Two columns of seven leave room for 14 languages; further ones are not listed. Entry 9
    // stands at x 640, y 590 - 140 = 450.
    for (size_t i = 0; i < languages.size() && i < 14; ++i) {
        const float x = i < 7 ? 290 : 640;
        const float y = 590 - 70 * static_cast<float>(i % 7);
        const std::string name = "languages[" + std::to_string(i) + "]";
        const bool on = languages[i].code == chosen;
        // Shared by the switch and the name beside it, with the code copied out of the local list.
        const auto choose = [this, code = languages[i].code] {
            game::chooseLanguage(code);
            showPage(Page::Language);
        };
        addButton(name, on ? "corner_toggle_on.png" : "corner_toggle_off.png", {x, y}, 0.7f, choose);
        vt::Label* label = addText(name + "Name", languages[i].name, {x + 60, y}, 26);
        buttons_.push_back({label, choose});
    }
    addText("languageText", game::tr(N_("The texts and the voice change from the next screen on.")),
            {230, 90}, 20, vt::TextAlign::Left, 740);
}

// --- about ---

void GrownUpsCorner::buildAboutPage() {
    pageTitle->setString(game::tr(N_("About")));
    addText("aboutName", std::string("Vorlentide ") + VT_VERSION, {230, 600}, 30);
    addText(
        "aboutText",
        game::tr(N_("Ten craft projects out of household waste, for children of 3 to 8.")) + "\n\n" +
            game::tr(N_("No data leaves this device: the settings, the shelf and the drawings stay here; "
                        "the game sends nothing anywhere and shows no advertising.")) +
            "\n\n" +
            game::tr(N_("Licences: the pictures, sounds and texts are under CC BY-SA 4.0; the fonts "
                        "Comfortaa and Leckerli One under the SIL Open Font License 1.1; the voice is made "
                        "with the festival speech synthesiser. The licence files come with the game.")),
        {230, 360}, 20, vt::TextAlign::Left, 740);
}
