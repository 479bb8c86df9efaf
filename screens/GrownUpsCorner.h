#pragma once
// The grown-ups' corner: behind a gate (press and hold the big button while the ring fills, 3 s; a
// tap or a finger that slides off starts it again), the sound levels, the gentle mode, the child's
// drawings (seen large, deleted one or all after a confirmation, the folder copied, opened or
// downloaded), the make-it-for-real cards, the language and an about page. Reached from the main
// screen's small button; its close button and the back key lead back there.

#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/MenuLayer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GrownUpsCorner : public screens::MenuLayer {
  public:
    static constexpr double kHoldSeconds = 3.0;
    enum class Page { Sound, Gentle, Drawings, Cards, Language, About };

    static std::shared_ptr<vt::Scene> createScene();
    bool init();

    void onKeyReleased(vt::KeyCode code) override;
    void dumpMembers(vt::JsonObject& out) const override;

    bool isOpen() const { return open_; }
    Page page() const { return page_; }
    bool isAsking() const { return !dialog_.empty(); }

  private:
    // A touch area on the current page or dialog and what it does.
    struct Button {
        vt::Node* node = nullptr;
        std::function<void()> action;
        float margin = 0;
    };
    struct Slider {
        vt::Sprite* track = nullptr;
        vt::Sprite* knob = nullptr;
        vt::Label* value = nullptr;
        std::function<void(float)> apply; // while the finger moves
        std::function<void(float)> keep;  // when it lifts
    };

    bool onTouchBegan(const vt::Touch& touch);
    void onTouchMoved(const vt::Touch& touch);
    void onTouchEnded(const vt::Touch& touch);

    // --- the gate ---
    void buildGate();
    void startHold();
    void cancelHold();
    void openCorner();

    // --- the corner ---
    void buildCorner();
    void showPage(Page page);
    void clearPage();
    void leave();
    void buildSoundPage();
    void buildGentlePage();
    void buildDrawingsPage();
    void buildCardsPage();
    void buildLanguagePage();
    void buildAboutPage();
    void addSlider(const std::string& name, const std::string& title, float y, float level,
                   std::function<void(float)> apply, std::function<void(float)> keep);
    void setSlider(Slider& slider, float level);
    float levelAt(const Slider& slider, float x) const;
    void viewDrawing(size_t index);
    void askToDelete(size_t index);
    void askToDeleteAll();
    void openCard(const std::string& card);
    std::filesystem::path cardsFolder() const;
    std::filesystem::path cardFile(const std::filesystem::path& folder, const std::string& card) const;

    // --- building blocks ---
    vt::Label* addText(const std::string& name, const std::string& text, vt::Vec2 at, float size,
                       vt::TextAlign align = vt::TextAlign::Left, float width = 0, int z = 5);
    vt::Sprite* addPicture(const std::string& name, const std::string& file, vt::Vec2 at, float scale = 1,
                           int z = 5);
    vt::Sprite* addButton(const std::string& name, const std::string& file, vt::Vec2 at, float scale,
                          std::function<void()> action);
    // A dialog over the page: its nodes and buttons replace the page's until it closes.
    void openDialog(const std::string& question, std::function<void()> yes);
    void closeDialog();
    vt::Node* pageNode(std::shared_ptr<vt::Node> node, int z);

    vt::Sprite* gateBackground = nullptr;
    vt::Sprite* gateButton = nullptr;
    vt::Sprite* gateTrack = nullptr;
    vt::ProgressTimer* gateRing = nullptr;
    vt::Label* gateLabel = nullptr;
    vt::Sprite* gateClose = nullptr;
    vt::Sprite* cornerBackground = nullptr;
    vt::Label* pageTitle = nullptr;
    vt::Sprite* cornerClose = nullptr;
    std::vector<vt::Sprite*> tabs;

    bool open_ = false;
    bool holding_ = false;
    bool leaving_ = false;
    Page page_ = Page::Sound;
    std::vector<vt::Node*> pageNodes_;
    std::vector<Button> buttons_;
    std::vector<Slider> sliders_;
    int sliding_ = -1;
    std::vector<vt::Node*> dialog_;
    std::vector<Button> dialogButtons_;
    std::vector<std::filesystem::path> drawings_;
    int drawingsPage_ = 0;
    std::string notice_;
};
