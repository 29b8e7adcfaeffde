// The engine's lists of records (pools, block files, index files, handles): singly
// linked through each record's `next`, and searched by address, so that a record
// that was freed is recognised as gone without being read.
#pragma once

template <typename T>
bool listhas(const T* head, const T* item) {
    for (const T* p = head; p; p = p->next)
        if (p == item) return true;
    return false;
}

template <typename T>
void listremove(T** head, const T* item) {
    for (T** p = head; *p; p = &(*p)->next)
        if (*p == item) {
            *p = item->next;
            return;
        }
}
