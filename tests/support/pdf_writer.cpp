/*
 * Builds a PDF as a vector of numbered objects, then writes them out one behind another, noting
 * their byte offsets for the cross-reference table.
 */
#include "support/pdf_writer.h"

using std::to_string;

std::string PdfWithPages(const std::vector<std::string>& pages) {
  // Numbered from 1. The second is the list of pages.
  std::vector<std::string> objects = {"<</Type/Catalog/Pages 2 0 R>>", "",
                                      "<</Type/Font/Subtype/Type1/BaseFont/Times-Roman>>"};
  std::string list;
  for (const std::string& page : pages) {
    objects.push_back("<</Length " + to_string(page.size()) + ">>stream\n" + page + "\nendstream");
    // The size is taken before the page is added, so it is the number of the stream just pushed:
    // the first page's stream is object 4 and the page itself object 5.
    objects.push_back(
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<</Font<</F1 3 0 R>>>>/Contents " +
        to_string(objects.size()) + " 0 R>>");
    list += to_string(objects.size()) + " 0 R ";
  }
  objects[1] = "<</Type/Pages/Count " + to_string(pages.size()) + "/Kids[" + list + "]>>";

  const std::string count = to_string(objects.size() + 1);
  std::string file = "%PDF-1.4\n";
  std::string index = "xref\n0 " + count + "\n0000000000 65535 f \n";
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string offset = to_string(file.size());
    // Entries have a fixed width, hence the zeros: the first object, behind 9 bytes of heading,
    // gets 0000000009.
    index += std::string(10 - offset.size(), '0') + offset + " 00000 n \n";
    file += to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  return file + index + "trailer\n<</Size " + count + "/Root 1 0 R>>\nstartxref\n" + to_string(file.size()) +
         "\n%%EOF\n";
}
