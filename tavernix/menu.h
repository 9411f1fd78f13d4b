// The menu loop: one menu pass after another until a hand-off or a fatal end.
#pragma once

[[noreturn]] void menuloop();
