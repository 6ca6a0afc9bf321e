// Paths in Windows form: joining elements and turning them into slash form,
// and creating folders.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace nomadkit::utl {

// Skips leading empty elements and joins the rest with single backslashes:
// none is added after an element that already ends with a separator, so a
// drive's root "Q:\" and "app" give "Q:\app", and an inner empty element
// adds nothing. Nothing else is cleaned: "a\\" stays doubled, "." and ".."
// stay as they are.
std::string PathJoin(std::initializer_list<std::string_view> elem);

// Every backslash replaced by a forward slash: sys::ToSlash, under the name
// the launcher's settings give it.
std::string FormatUnixPath(std::string_view path);

// Joins the elements as PathJoin does and creates that folder with every
// missing parent. A failure is logged as an error entry
// "Cannot create folder <path>" and is otherwise silent: the joined path is
// returned in any case.
std::string CreateFolder(std::initializer_list<std::string_view> path);

}  // namespace nomadkit::utl
