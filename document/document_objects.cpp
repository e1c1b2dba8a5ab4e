// The document's static objects, defined in one place so that their order is fixed: they are
// built in this order and destroyed in the reverse one, so the elements, which release their
// layers when they go, are gone before the layer list, and the selection, which only points at
// objects, goes first.
#include "document/element_list.h"
#include "document/layer.h"
#include "document/selection.h"

constinit EbenenListe layerList;
ElementListe elementList;
Selection selection;
