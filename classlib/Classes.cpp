/*
 * Lists components with their owner, which deletes them from the list's end.
 */
#include "Classes.h"

TComponent::TComponent(TComponent* owner) {
    if (owner)
        owner->Components.push_back(this);
}

TComponent::~TComponent() { DestroyComponents(); }

void TComponent::DestroyComponents() {
    while (!Components.empty()) {
        TComponent* last = Components.back();
        // Popped before the delete, so a re-entrant call cannot delete it twice.
        Components.pop_back();
        delete last;
    }
}
