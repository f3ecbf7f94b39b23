#pragma once
// A BulletML file as text, screened before libbulletml reads it. The
// library's XML reader reads past the end of its text or stops the program
// on much that is not plain XML, so the file must be:
//
//  - a regular file of 1 byte to 256 KB without NUL bytes;
//  - strict XML: one <bulletml> holding every other element, each closed by
//    its own end tag, plain names and quoted attributes, comments, and
//    outside the elements only a plain XML declaration and a DOCTYPE;
//  - elements nested at most 64 deep, every bulletRef, actionRef and
//    fireRef with a label.
#include <string>

// The file as text; false with the reason when the library must not read it.
bool screenBulletMLFile(const char* file, std::string& problem);
