import QtQuick
import Velmo.Ui

// One branch of a FadeIndexedStack; views inside ask KitScopes.branchVisible.
Item {
    property bool kitBranchVisible: true
    Accessible.ignored: !kitBranchVisible
}
