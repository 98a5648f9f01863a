// Test support: catalogues written into a test's folder, with solid-colour
// item bitmaps, and a host whose Visual Studio 2005/2008 flag a test sets.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../tools/bmp_file.h"
#include "host/magic_builder_view.h"
#include "plotra_test/temp_dir.h"

namespace builder_test {

struct CFakeHost : IBuilderHost {
  bool vs20052008 = false;
  bool is20052008addin() const override { return vs20052008; }
};

inline std::string solidBmp(int width, int height, COLORREF color) {
  return builder_bmp::encodeBmp(width, height, std::vector<COLORREF>(static_cast<size_t>(width * height), color));
}

// builder.xml naming the categories (name, file), in the folder "Builder".
inline void writeCategoryList(const plotra_test::TempDir& dir, const std::vector<std::pair<std::string, std::string>>& categories) {
  std::string xml = "<?xml version=\"1.0\"?>\r\n<Builder>\r\n<Category>\r\n";
  for (const auto& [name, file] : categories) xml += "<C Name=\"" + name + "\" File=\"" + file + "\"/>\r\n";
  xml += "</Category>\r\n</Builder>\r\n";
  dir.write("Builder/builder.xml", xml);
}

// A category file of items that all show one bitmap of the given size and
// insert the same code.
inline void writeUniformCategory(const plotra_test::TempDir& dir, const std::string& file, int count, int width,
                                 int height) {
  dir.write("Builder/img/" + file + ".bmp", solidBmp(width, height, 0x336699));
  dir.write("Builder/code/" + file + ".txt", "x;\r\n");
  std::string xml = "<?xml version=\"1.0\"?>\r\n<Items>\r\n<Title>\r\n";
  for (int i = 0; i < count; ++i)
    xml += "<I Name=\"Item " + std::to_string(i) + "\" Image=\"img\\" + file + ".bmp\" BigImage=\"img\\" + file +
           ".bmp\" Code=\"code\\" + file + ".txt\"/>\r\n";
  xml += "</Title>\r\n</Items>\r\n";
  dir.write("Builder/" + file, xml);
}

// A view over the folder's catalogue, loaded.
inline void loadView(CMagicBuilderView& view, const plotra_test::TempDir& dir) {
  view.setFolder(dir.win("Builder") + "\\");
  view.loadCatalogue();
}

}  // namespace builder_test
