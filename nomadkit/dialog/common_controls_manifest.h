// The resource number (of type RT_MANIFEST) of a program's Common Controls 6
// manifest, the one MsgBox activates around each box on Windows. It lies
// above 1 to 16, the numbers the system reserves for the manifests its loader
// reads (1 at every start, 2 at start for the program's own imports), so no
// start resolves it. A macro, for the resource compiler reads this file too.
#pragma once

#define NK_COMMON_CONTROLS_MANIFEST 17
