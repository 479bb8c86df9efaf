#pragma once
// The child's shelf: every project the child has ever finished, standing on a bookcase as its finished
// picture (a tap opens it again), and the kept crayon drawings hanging in frames below, twelve to a
// page (a tap shows one large). Reached from the main screen; its back button and the back key lead
// back there.

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/MenuLayer.h"

#include <filesystem>
#include <memory>
#include <vector>

class ShelfScreen : public screens::MenuLayer {
  public:
    static constexpr int kDrawingsPerPage = 12;

    static std::shared_ptr<vt::Scene> createScene();
    bool init();

    void onKeyReleased(vt::KeyCode code) override;
    void dumpMembers(vt::JsonObject& out) const override;

    int drawingsPage() const { return page_; }
    int drawingsShown() const { return static_cast<int>(drawingPictures.size()); }
    bool isViewingDrawing() const { return viewedDrawing != nullptr; }

  private:
    bool onTouchBegan(const vt::Touch& touch);
    void onTouchMoved(const vt::Touch&) {}
    void onTouchEnded(const vt::Touch& touch);

    void buildCrafts();
    void showDrawingsPage(int page);
    void clearDrawingsPage();
    void openCraft(int project);
    void viewDrawing(size_t index);
    void closeViewer();
    void goHome();
    int pageCount() const;

    vt::Sprite* shelfBackground = nullptr;
    vt::Sprite* shelfBackButton = nullptr;
    vt::Sprite* drawingsNext = nullptr;
    vt::Sprite* drawingsPrevious = nullptr;
    vt::Sprite* handoverPicture = nullptr;
    // One per project (1-10 at 0-9): its finished picture, or the empty spot.
    std::vector<vt::Sprite*> shelfCrafts;
    std::vector<vt::Sprite*> drawingFrames;
    std::vector<vt::Sprite*> drawingPictures;
    vt::Sprite* viewerShade = nullptr;
    vt::Sprite* viewedDrawing = nullptr;
    vt::Sprite* viewerFrame = nullptr;

    std::vector<std::filesystem::path> drawings_;
    int page_ = 0;
    bool leaving_ = false;
};
