// Lookups shared by the view tests.
.pragma library

// The first item below `item` (itself included) with `name` as objectName.
function findChild(item, name) {
    if (!item) return null
    if (item.objectName === name) return item
    for (let i = 0; i < item.children.length; ++i) {
        const found = findChild(item.children[i], name)
        if (found) return found
    }
    return null
}
