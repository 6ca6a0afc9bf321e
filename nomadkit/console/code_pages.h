// Text in the code pages Windows programs write in. A program's output is
// decoded in one code page (child_output.h); a program that wrote in another
// one (a script that echoes a value in the ANSI code page to a pipe read in
// the OEM one) shows a text as other characters. The forms here are what a
// text the child wrote in either code page reads as once decoded, so that a
// secret can be recognised in each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/console/child_output.h"

namespace nomadkit::console {

// The system's OEM code page (GetOEMCP); 65001 on POSIX systems. The ANSI
// one is child_output.h's AnsiCodePage.
unsigned OemCodePage();

// UTF-8 text in a code page, a character it lacks as the code page's
// default character; unchanged on POSIX systems and for 65001.
std::string ToCodePage(std::string_view utf8, unsigned code_page);

// What a child's output reads as (ChildOutputText) where the child wrote the
// text in the ANSI, the OEM or the console's code page: each form other
// than the text itself, once. Empty for ASCII text and on POSIX systems.
std::vector<std::string> ChildOutputForms(std::string_view utf8);

}  // namespace nomadkit::console
