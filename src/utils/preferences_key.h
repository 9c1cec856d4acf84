/*
 * Lists the entries of the preferences store and ties each to the text it is filed under. The
 * store turns a key into that text and uses it as the member name in its JSON file. The numeric
 * values do not reach the file, so the order of the keys may change, while a changed text leaves
 * the entry saved under the old one unfound.
 */
#pragma once
#include "common/enum_meta.h"

// The keys of the preferences store; each is stored under its value name.
enum class PreferencesKey {
    token, temporaryToken, copyToken, loginPassword, sellerNo, sellerInfo, cashierInfo, cashierList,
    storeInfo, terminal, cashConfig, cashExtendConfig, cashPrintConfig, shopScoreConfig,
    shopQueueRulesConfig, tableSubscribeConfig, updateVersion, actionOrder, orderSerial,
    workStartTime, syncTime, appVersion, bg, goodsShowMode, cashMode, prepareAmount, screenLocked,
};

// Each key needs its own pair here, with a text no other key uses, or two settings would share one
// entry. The text "isHandle" is taken as well: the store writes it directly, without a key.
KV_ENUM_TABLE(PreferencesKey,
    {PreferencesKey::token, "token"}, {PreferencesKey::temporaryToken, "temporaryToken"},
    {PreferencesKey::copyToken, "copyToken"}, {PreferencesKey::loginPassword, "loginPassword"},
    {PreferencesKey::sellerNo, "sellerNo"}, {PreferencesKey::sellerInfo, "sellerInfo"},
    {PreferencesKey::cashierInfo, "cashierInfo"}, {PreferencesKey::cashierList, "cashierList"},
    {PreferencesKey::storeInfo, "storeInfo"}, {PreferencesKey::terminal, "terminal"},
    {PreferencesKey::cashConfig, "cashConfig"}, {PreferencesKey::cashExtendConfig, "cashExtendConfig"},
    {PreferencesKey::cashPrintConfig, "cashPrintConfig"}, {PreferencesKey::shopScoreConfig, "shopScoreConfig"},
    {PreferencesKey::shopQueueRulesConfig, "shopQueueRulesConfig"},
    {PreferencesKey::tableSubscribeConfig, "tableSubscribeConfig"},
    {PreferencesKey::updateVersion, "updateVersion"}, {PreferencesKey::actionOrder, "actionOrder"},
    {PreferencesKey::orderSerial, "orderSerial"}, {PreferencesKey::workStartTime, "workStartTime"},
    {PreferencesKey::syncTime, "syncTime"}, {PreferencesKey::appVersion, "appVersion"},
    {PreferencesKey::bg, "bg"}, {PreferencesKey::goodsShowMode, "goodsShowMode"},
    {PreferencesKey::cashMode, "cashMode"}, {PreferencesKey::prepareAmount, "prepareAmount"},
    {PreferencesKey::screenLocked, "screenLocked"});
