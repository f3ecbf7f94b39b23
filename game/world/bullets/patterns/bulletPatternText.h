#pragma once
// A BulletML file as text, screened before libbulletml reads it. The
// library's XML reader reads past the end of its text, stops the program or
// reads otherwise than XML has it on much that is not plain, well-formed
// XML, so the file must be:
//
//  - a regular file of 1 byte to 256 KB without NUL bytes and without a
//    byte-order mark;
//  - one <bulletml> holding every other element, each element closed by its
//    own end tag with no white space before that tag's ">", element names
//    of letters, digits and underscores, attributes named so (hyphens
//    allowed, and one namespace prefix, so namespace declarations and
//    prefixed attributes such as xsi:schemaLocation pass, and the library
//    ignores them) with values in single or double quotes;
//  - comments as XML has them, holding any bytes; CDATA sections inside the
//    elements, read as text; the text of each element in one part (one run
//    of text or one CDATA section: the reader keeps only the first part of
//    text that a comment, a CDATA section or an element splits);
//  - outside the elements only white space, comments, an XML declaration
//    (version 1.x, naming any encoding: the reader reads bytes) and a
//    DOCTYPE without an internal subset;
//  - elements nested at most 64 deep, every bulletRef, actionRef and
//    fireRef with a label.
#include <string>

// The file as text; false with the reason when the library must not read it.
bool screenBulletMLFile(const char* file, std::string& problem);
