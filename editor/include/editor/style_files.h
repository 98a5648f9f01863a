// The style files as the style editor reads and writes them: the engine's
// readers and writers, with what fails reported to the user in the editor's
// numbered message texts.
#pragma once

#include <string>

struct SFlowStyle;
struct SNSDStyle;

// The two results of "Save changes".
inline constexpr const char* kSavedText = "Saved successfully.\r\nChanges reflect when restarting Visual C++.";
inline constexpr const char* kSavingErrorText = "Saving error.";

// Message text 210 when a file cannot be read; text 3, ": " and text 209
// when one cannot be written.
void showReadFailure();
void showWriteFailure();

// Reads the flow style file over the style; a file that cannot be loaded
// shows text 210, changes nothing and gives false.
bool readEditorFlowStyle(const std::string& path, SFlowStyle& style);
// Writes the style; false, after text 3 ": " 209, when it was not saved.
bool writeEditorFlowStyle(const std::string& path, const SFlowStyle& style);
// As the engine reads the NSD style file, and "MarkSimpleIf" too.
bool readEditorNSDStyle(const std::string& path, SNSDStyle& style);
bool writeEditorNSDStyle(const std::string& path, const SNSDStyle& style);
