// A map from small integer keys to values: a direct array of slots indexed by key, the used slots chained in
// insertion order so iteration visits them as they were added.
#pragma once
#include <array>

#include "corvan/types.h"

template <typename V, U32 N>
class CMap {
 public:
  struct Node {
    U32 key;
    V value;
    Node *next;
  };

  // The value of a key, its node created (value-initialised, so null for pointers) when missing. nullptr for a
  // key out of range.
  V *pIndex(U32 key) {
    if (key >= N) return nullptr;
    Node &node = m_aNodes[key];
    if (!m_abUsed[key]) {
      m_abUsed[key] = true;
      node = Node{key, V{}, nullptr};
      if (m_pTail != nullptr) {
        m_pTail->next = &node;
      } else {
        m_pHead = &node;
      }
      m_pTail = &node;
      ++m_u32Count;
    }
    return &node.value;
  }
  const V *pFind(U32 key) const { return key < N && m_abUsed[key] ? &m_aNodes[key].value : nullptr; }
  V *pFind(U32 key) { return key < N && m_abUsed[key] ? &m_aNodes[key].value : nullptr; }
  bool bErase(U32 key) {
    if (key >= N || !m_abUsed[key]) return false;
    Node **pp = &m_pHead;
    Node *pPrev = nullptr;
    while (*pp != &m_aNodes[key]) {
      pPrev = *pp;
      pp = &(*pp)->next;
    }
    *pp = m_aNodes[key].next;
    if (m_pTail == &m_aNodes[key]) m_pTail = pPrev;
    m_abUsed[key] = false;
    --m_u32Count;
    return true;
  }
  U32 u32Count() const { return m_u32Count; }
  // Insertion-ordered walk.
  template <typename F>
  void vForEach(F f) {
    for (Node *p = m_pHead; p != nullptr; p = p->next) f(p->key, p->value);
  }

 private:
  std::array<Node, N> m_aNodes{};
  std::array<bool, N> m_abUsed{};
  Node *m_pHead = nullptr;
  Node *m_pTail = nullptr;
  U32 m_u32Count = 0;
};
