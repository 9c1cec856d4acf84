#pragma once
// One node of the two-level goods-category tree of the goods management page (no JSON form).
#include <QString>
#include <vector>

struct TreeNode {
    QString name;
    QString id;
    QString pid; // empty at the top level
    std::vector<TreeNode> children;
};
