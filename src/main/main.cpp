// tharnok: the desktop program.
#include "main/app.hpp"

wxIMPLEMENT_APP(tharnok::Tharnok);
