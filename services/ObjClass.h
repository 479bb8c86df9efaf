#pragma once
// The bridge to the host activity.

class ObjClass {
  public:
    static constexpr const char* kExitMethod = "exitpopup";
    static constexpr const char* kExitSignature = "()V";

    // Asks the host to show its exit confirmation; does nothing when the host has no such method.
    static void exitGame();

    ObjClass() = delete;
};
