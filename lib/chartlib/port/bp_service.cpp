// Service items and groups: records, icons and texts, listings, and a site's service tree.
#include "chartlib/port/bp_internal.h"

using namespace bp;

namespace {

const INFOTABLE &SubTableOf(const BPTABLE *t, SINT type) { return type == BP_SERV_ITEM ? t->ItemTab : t->GroupTab; }

// A field (0 icon, 2 text, 4 parent) of a service record; BP_WARN_SERVICE_CODE for a code outside its sub-table.
ERRORCODE Field(const BPTABLE *t, SINT type, SINT code, UINT32 offset, SINT *value) {
  const INFOTABLE &s = SubTableOf(t, type);
  if (!InRecords(s, code)) return BP_WARN_SERVICE_CODE;
  *value = Rd16(t->ChartId, Record(s, code) + offset);
  return CL_SUCCESS;
}

SINT ParentOf(const BPTABLE *t, SINT type, SINT code) {
  SINT g = 0;
  return Field(t, type, code, 4, &g) == CL_SUCCESS ? g : 0;
}

// Appends the records of one kind whose parent is group, up to max entries in all.
ERRORCODE Append(const BPTABLE *t, SINT type, SINT group, SINT *list, SINT max) {
  if (list == nullptr) return BP_ERR_NULL_POINTER;
  if (list[0] < 0) return BP_WARN_OUT_OF_TABLE;
  const INFOTABLE &s = SubTableOf(t, type);
  for (SINT n = 1; n <= s.nrecords && list[0] < max; ++n) {
    if (Rd16(t->ChartId, Record(s, n) + 4) != group) continue;
    list[1 + 2 * list[0]] = type;
    list[2 + 2 * list[0]] = n;
    ++list[0];
  }
  return list[0] == max ? BP_WARN_LIST_FULL : CL_SUCCESS;
}

// Groups, then items, under group (0: the top level).
ERRORCODE Children(BPTABLE *t, SINT group, SINT *list, SINT max, ERRORCODE empty) {
  if (list == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->ItemTab) || !Present(t->GroupTab)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    list[0] = 0;
    ERRORCODE r = Append(t, BP_SERV_GROUP, group, list, max);
    if (r == CL_SUCCESS) r = Append(t, BP_SERV_ITEM, group, list, max);
    return list[0] == 0 ? empty : r;
  });
}

// Lists the nodes from first along their siblings; BP_WARN_LIST_FULL when nodes remain past max.
ERRORCODE ListNodes(const PORTSERV *first, SINT *list, SINT max) {
  list[0] = 0;
  for (const PORTSERV *n = first; n != nullptr; n = n->Brothers) {
    if (list[0] >= max) return BP_WARN_LIST_FULL;
    list[1 + 2 * list[0]] = n->ServType;
    list[2 + 2 * list[0]] = n->ServCode;
    ++list[0];
  }
  return CL_SUCCESS;
}

ERRORCODE CopyText(const BPTABLE *t, SINT id, char *buffer, SINT size) {
  if (!InRecords(t->TokenTab, id)) {
    if (size > 0) buffer[0] = '\0';
    return BP_WARN_OUT_OF_TABLE;
  }
  const UINT32 text = t->TokenTab.BeginOfTabAddr + Rd16(t->ChartId, Record(t->TokenTab, id));
  CopyString(t->ChartId, text, t->TokenTab.EndOfTabAddr, buffer, size);
  return CL_SUCCESS;
}

}  // namespace

ERRORCODE bp_GetIconCode(BPTABLE *t, SINT type, SINT code, SINT *icon) {
  if (t == nullptr || icon == nullptr) return BP_ERR_NULL_POINTER;
  return Field(t, type, code, 0, icon);
}

ERRORCODE bp_GetTokenCode(BPTABLE *t, SINT type, SINT code, SINT *token) {
  if (t == nullptr || token == nullptr) return BP_ERR_NULL_POINTER;
  return Field(t, type, code, 2, token);
}

ERRORCODE bp_GetIcon(BPTABLE *t, SINT type, SINT code, BP_ICON *icon) {
  if (t == nullptr || icon == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->ItemTab) || !Present(t->GroupTab) || !Present(t->IconDataTab)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    SINT c = 0;
    const ERRORCODE e = Field(t, type, code, 0, &c);
    if (e != CL_SUCCESS) return e;
    if (!InRecords(t->IconDataTab, c)) return BP_WARN_OUT_OF_TABLE;
    return CopyIcon(t, Record(t->IconDataTab, c), icon);
  });
}

ERRORCODE bp_GetToken(BPTABLE *t, SINT type, SINT code, char *buffer, SINT size) {
  if (t == nullptr || buffer == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->ItemTab) || !Present(t->GroupTab) || !Present(t->TokenTab)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    SINT id = 0;
    const ERRORCODE e = Field(t, type, code, 2, &id);
    if (e != CL_SUCCESS) return e;
    return CopyText(t, id, buffer, size);
  });
}

ERRORCODE bp_GetTokenStringById(BPTABLE *t, SINT id, char *buffer, SINT size) {
  if (t == nullptr || buffer == nullptr) return BP_ERR_NULL_POINTER;
  if (!Present(t->TokenTab)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() { return CopyText(t, id, buffer, size); });
}

ERRORCODE bp_GetPrincipalGroups(BPTABLE *t, SINT *list, SINT max) { return Append(t, BP_SERV_GROUP, 0, list, max); }
ERRORCODE bp_GetPrincipalItems(BPTABLE *t, SINT *list, SINT max) { return Append(t, BP_SERV_ITEM, 0, list, max); }
ERRORCODE bp_GetGroupsDown(BPTABLE *t, SINT group, SINT *list, SINT max) {
  return Append(t, BP_SERV_GROUP, group, list, max);
}
ERRORCODE bp_GetItemsDown(BPTABLE *t, SINT group, SINT *list, SINT max) {
  return Append(t, BP_SERV_ITEM, group, list, max);
}

ERRORCODE bp_GetAllPrincipalServices(BPTABLE *t, SINT *list, SINT max) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  return Children(t, 0, list, max, BP_WARN_NO_TREE);
}

ERRORCODE bp_GetAllSubServices(BPTABLE *t, SINT type, SINT group, SINT *list, SINT max) {
  if (t == nullptr) return BP_ERR_NULL_POINTER;
  if (type != BP_SERV_GROUP) return BP_WARN_ITEM_HAS_NO_CHILDREN;
  return Children(t, group, list, max, BP_WARN_NO_SUB_SERVICES);
}

ERRORCODE bp_GetPortBPServices(BPTABLE *t, SINT code, PORTSERV *nodes, SINT count) {
  if (t == nullptr || nodes == nullptr || count < 1) return BP_ERR_NULL_POINTER;
  if (!Present(t->SiteDataTab) || !Present(t->ItemTab) || !Present(t->GroupTab)) return BP_ERR_NO_TABLE;
  return Bracketed(t, [&]() -> ERRORCODE {
    Site s;
    ERRORCODE e = LoadSite(t, code, &s);
    if (e != CL_SUCCESS) return e;
    nodes[0] = PORTSERV{};
    SINT next = 1, used = 1;
    SINT items = 0;
    if ((e = ItemList(t, s, &items)) != CL_SUCCESS) return e;
    if (items == 0) return BP_WARN_NO_SERVICES;
    SINT failed = 0;
    for (SINT i = 0; i < items; ++i) {
      if (used >= count) continue;  // skipped, not counted
      const SINT item = Rd16(t->ChartId, s.block + 8 + 6 * static_cast<UINT32>(i));
      if (bp_CreateItemPath(t, nodes, &next, item, &used, count) == 0) ++failed;
    }
    if (failed > 0) return BP_WARN_LIST_FULL;
    return PassesQualifier(t, s.qualifier) ? CL_SUCCESS : BP_WARN_QUALIFIER;
  });
}

SINT bp_CreateItemPath(BPTABLE *t, PORTSERV *root, SINT *nextFree, SINT item, SINT *used, SINT count) {
  SINT next = *nextFree, inUse = *used;
  if (next < 1 || next >= count) return 0;
  PORTSERV *last = &root[next++];
  *last = PORTSERV{item, BP_SERV_ITEM, nullptr, nullptr};
  ++inUse;
  // Each group climbed costs a node; a chain that does not reach the tree or the top level is dropped.
  for (SINT g = ParentOf(t, BP_SERV_ITEM, item); g != 0; g = ParentOf(t, BP_SERV_GROUP, g)) {
    if (PORTSERV *found = bp_VisitTree(root->Children, BP_SERV_GROUP, g)) {
      last->Brothers = found->Children;
      found->Children = last;
      *nextFree = next;
      *used = inUse;
      return 1;
    }
    if (next >= count) return 0;
    PORTSERV *group = &root[next++];
    *group = PORTSERV{g, BP_SERV_GROUP, last, nullptr};
    ++inUse;
    last = group;
  }
  last->Brothers = root->Children;
  root->Children = last;
  *nextFree = next;
  *used = inUse;
  return 1;
}

PORTSERV *bp_VisitTree(PORTSERV *first, SINT type, SINT code) {
  for (PORTSERV *n = first; n != nullptr; n = n->Brothers) {
    if (n->ServType == type && n->ServCode == code) return n;
    if (PORTSERV *found = bp_VisitTree(n->Children, type, code)) return found;
  }
  return nullptr;
}

ERRORCODE bp_GetPortPrincipalServices(PORTSERV *root, SINT *list, SINT max) {
  if (root == nullptr || list == nullptr) return BP_ERR_NULL_POINTER;
  list[0] = 0;
  if (root->Children == nullptr) return BP_WARN_NO_TREE;
  return ListNodes(root->Children, list, max);
}

ERRORCODE bp_GetPortSubServices(PORTSERV *root, SINT type, SINT code, SINT *list, SINT max) {
  if (root == nullptr || list == nullptr) return BP_ERR_NULL_POINTER;
  list[0] = 0;
  if (max <= 0) return BP_WARN_LIST_FULL;
  if (root->Children == nullptr) return BP_WARN_NO_TREE;
  const PORTSERV *node = bp_VisitTree(root->Children, type, code);
  if (node == nullptr || node->Children == nullptr) return BP_WARN_NO_TREE;
  return ListNodes(node->Children, list, max);
}
