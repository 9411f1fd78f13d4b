/*
 * Finds the label and writer for a door type, which is itself the table index.
 */
#include "tavernix/doorfile/doorfile.h"

namespace {

// Moving an entry changes which door type selects it: index 16 must stay writedoorsys, for
// example.
const doorkind kDoorKinds[19] = {
    {"Exit", nullptr},          {"QBBS ", writedorinfo},   {"GAP  ", writegapdoorsys},
    {"Milt ", writeuserinfo},   {"WWiV ", writechaintxt},  {"Spit ", writesfdoors},
    {"PCB11", writepcb118},     {"PCB12", writepcb121},    {"PCB14", writepcb140},
    {"Wild1", writewildcat113}, {"Wild2", writewildcat20}, {"Forbs", writeuserfile},
    {"GTPow", writegtuser},     {"Gen D", writegenesis},   {"Phnix", nullptr},
    {"RYBBS", nullptr},         {"G'ric", writedoorsys},   {"None ", nullptr},
    {"DR32 ", writedoor32},
};

}  // namespace

const doorkind* doorkindfor(int doortype) {
  // The upper bound must follow the table's size.
  if (doortype < 0 || doortype > 18) return nullptr;
  return &kDoorKinds[doortype];
}
