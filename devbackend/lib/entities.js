'use strict';
// The records the server sends, key by key in the till's reader order, with
// the kind of every key. Fixtures hold only the keys that matter; `make`
// fills in the rest with these defaults and types every value, so a real
// field always leaves as a real (100.0) and an integer field as an integer.

const { Real, real, toNumber, stringify, clone } = require('./json');

function entity(name, fields) {
  return { name, fields };
}
function list(of) {
  return { list: of };
}
// A field the till reads as JSON text of a structured value (menu rights,
// label template components).
function jsonText(of) {
  return { jsonText: of };
}

function coerce(type, v, where) {
  if (v === null || v === undefined) return null;
  if (typeof type === 'string') {
    switch (type) {
      case 'text':
        if (typeof v === 'string') return v;
        if (typeof v === 'object' && !(v instanceof Real)) return stringify(v);
        return String(v);
      case 'int': {
        const n = toNumber(v);
        return n === null ? null : Math.trunc(n);
      }
      case 'real':
        return real(v);
      case 'num':
        if (v instanceof Real || typeof v === 'number') return v;
        return toNumber(v);
      case 'bool':
        return v === true || v === 1 || v === '1' || v === 'true';
      case 'any':
        return clone(v);
      case 'texts':
        if (!Array.isArray(v)) throw new Error(`${where}: expected a list`);
        return v.map((x) => (x === null ? null : String(x)));
      default:
        throw new Error(`unknown field type ${type}`);
    }
  }
  if (type.list) {
    if (!Array.isArray(v)) throw new Error(`${where}: expected a list`);
    return v.map((x, i) => coerce(type.list, x, `${where}[${i}]`));
  }
  if (type.jsonText) {
    if (typeof v === 'string') return v;
    return stringify(coerce(type.jsonText, v, where));
  }
  if (type.fields) return make(type, v, where);
  throw new Error(`bad field type at ${where}`);
}

function make(ent, src, where) {
  where = where || ent.name;
  if (src === null || src === undefined) return null;
  if (typeof src !== 'object' || Array.isArray(src)) throw new Error(`${where}: expected an object`);
  const out = {};
  for (const [key, type, def] of ent.fields) {
    const v = src[key] !== undefined ? src[key] : typeof def === 'function' ? def(src) : clone(def);
    out[key] = coerce(type, v, `${where}.${key}`);
  }
  if (ent.after) ent.after(out, src);
  return out;
}

// Keys of a fixture record that its entity does not know: a typo would
// otherwise vanish silently.
function unknownKeys(ent, src, where) {
  where = where || ent.name;
  const found = [];
  if (!src || typeof src !== 'object') return found;
  const known = new Map(ent.fields.map((f) => [f[0], f[1]]));
  for (const key of Object.keys(src)) {
    if (!known.has(key)) {
      found.push(`${where}.${key}`);
      continue;
    }
    let type = known.get(key);
    if (type && type.jsonText) type = type.jsonText;
    const v = src[key];
    if (type && type.fields) found.push(...unknownKeys(type, v, `${where}.${key}`));
    if (type && type.list && type.list.fields && Array.isArray(v)) {
      v.forEach((x, i) => found.push(...unknownKeys(type.list, x, `${where}.${key}[${i}]`)));
    }
  }
  return found;
}

const ProxyInfo = entity('ProxyInfoModel', [
  ['id', 'text'],
  ['proxyName', 'text'],
  ['connectName', 'text'],
  ['connectTelephone', 'text'],
  ['isPrincipal', 'int'],
]);

const ShopInfo = entity('ShopInfoEntity', [
  ['id', 'text'],
  ['merchantId', 'text', ''],
  ['chainType', 'text', 'no'],
  ['shopCode', 'text'],
  ['proxyId', 'text'],
  ['shopName', 'text'],
  ['phone', 'text'],
  ['logo', 'text'],
  ['isShareMember', 'int', 1],
  ['isDeposit', 'real', 1],
  ['isSupply', 'real', 0],
  ['coverImg', 'text'],
  ['shareImg', 'text'],
  ['detail', 'text'],
  ['lat', 'text'],
  ['lng', 'text'],
  ['address', 'text'],
  ['city', 'text'],
  ['type', 'text'],
  ['industry', 'text'],
  ['businessTime', 'text'],
  ['registerType', 'text', ''],
  ['proxyInfo', ProxyInfo],
  ['postTime', 'text'],
]);

const TerminalInfo = entity('TerminalInfoEntity', [
  ['id', 'text'],
  ['name', 'text'],
  ['macId', 'text'],
  ['isAccept', 'int', 1],
]);

const ShopScoreConfig = entity('ShopScoreConfigEntity', [
  ['id', 'text'],
  ['deductNumber', 'int', 0],
  ['maxDeductAmount', 'real'],
  ['maxDeductRatio', 'real', 0],
  ['sendRatio', 'real', 0],
  ['withExpired', 'int'],
  ['expiredDate', 'text'],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

const EmployeeSnap = entity('CashierInfoEmployeeSnap', [
  ['name', 'text'],
  ['code', 'text'],
  ['telephone', 'text'],
]);

const CashierMenu = entity('CashierMenuEntity', [
  [
    'Cashier',
    entity('CashierMenuCashier', [['sales', entity('CashierMenuCashierSales', [['order', 'texts', []]]), {}]]),
    {},
  ],
]);

const CashierInfo = entity('CashierInfoEntity', [
  ['id', 'text'],
  ['employeeSnap', EmployeeSnap],
  ['shopId', 'text'],
  ['deviceId', 'text'],
  ['merchantId', 'text'],
  ['menuSnap', jsonText(CashierMenu)],
  ['code', 'text'],
  ['authCode', 'text'],
  ['maxDiscountAmount', 'real', 0],
]);

const SellerInfo = entity('SellerInfoEntity', [
  ['sellerName', 'text', ''],
  ['logo', 'text', ''],
  ['id', 'text', ''],
]);

const GoodsSku = entity('GoodsInfoSkuList', [
  ['id', 'text'],
  ['barCode', 'text'],
  ['productId', 'text'],
  ['originPrice', 'real', 0],
  ['firstShared', 'real'],
  ['secondShared', 'real'],
  ['costPrice', 'real', 0],
  ['memberPrice', 'real'],
  ['memberPrice2', 'real'],
  ['memberPrice3', 'real'],
  ['memberPrice4', 'real'],
  ['salePrice', 'real'],
  ['stockNumber', 'real', 0],
  ['pauseNumber', 'real'],
  ['isExtendUnit', 'int', 0],
  ['defaultUnit', 'int', 0],
  ['skuUnitName', 'text'],
  ['skuUnitRatio', 'real'],
  ['specSnap', 'text'],
  ['coverImg', 'text'],
  ['createdAt', 'int'],
]);

const SkuSnap = entity('GoodsInfoSkuSnap', [
  ['name', 'text'],
  ['value', 'text'],
]);

const GroupSnapGoods = entity('GoodsInfoGroupSnapGoods', [
  ['id', 'text'],
  ['name', 'text'],
  ['categoryId', 'text', ''],
  ['unitName', 'text', ''],
  ['salePrice', 'real', 0],
  ['totalPrice', 'real', 0],
  ['number', 'int', 0],
  ['refundNumber', 'int', 0],
  ['barCode', 'text'],
  ['spuCode', 'text'],
]);

const GroupSnap = entity('GoodsInfoGroupSnap', [
  ['title', 'text', ''],
  ['goods', list(GroupSnapGoods)],
  ['number', 'int'],
]);

const RecipeInfoMap = entity('GoodsInfoRecipeInfoMap', [
  ['id', 'text'],
  ['content', 'texts'],
]);

const GoodsInfo = entity('GoodsInfoEntity', [
  ['id', 'text', ''],
  ['categoryId', 'text', ''],
  ['categoryCode', 'text'],
  ['unitName', 'text', ''],
  ['strategyId', 'text'],
  ['shopId', 'text', ''],
  ['name', 'text', ''],
  ['lowPrice', 'real', (g) => lowest(g.skuList, 'salePrice')],
  ['packFee', 'real', 0],
  ['lowMemberPrice', 'real', (g) => lowest(g.skuList, 'memberPrice')],
  ['coverImg', 'text', ''],
  ['images', 'texts'],
  // What the catalogue's search matches: the name and the goods code (the backend adds pinyin initials).
  ['searchWord', 'text', (g) => [g.name, g.spuCode].filter(Boolean).join('|')],
  ['tips', 'texts'],
  ['status', 'int', 1],
  ['typeEnum', 'text', 'normal'],
  ['isStock', 'int', 0],
  ['isMulUnit', 'int', 0],
  ['isPauseSale', 'int', 0],
  ['pauseNumber', 'real', 0],
  ['enableLabel', 'int', 0],
  ['isDel', 'int', 0],
  ['salesNumber', 'real', 0],
  ['stockNumber', 'num', (g) => sum(g.skuList, 'stockNumber')],
  ['description', 'text'],
  ['pluCode', 'text'],
  ['skuList', list(GoodsSku), []],
  ['skuSnap', list(SkuSnap), []],
  ['spuCode', 'text', ''],
  ['groupSnap', list(GroupSnap), []],
  ['recipeInfoMap', list(RecipeInfoMap), []],
  ['sort', 'int', 0],
  ['isShowMall', 'int', 1],
  ['isShowCash', 'int', 1],
  ['shelfSwitch', 'int', 0],
  ['shelfLife', 'int'],
  ['shelfWarnLine', 'int'],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);
GoodsInfo.after = (out) => {
  for (const sku of out.skuList) if (sku.productId === null) sku.productId = out.id;
};

function lowest(skus, key) {
  const vals = (skus || []).map((s) => toNumber(s[key])).filter((n) => n !== null);
  return vals.length ? new Real(Math.min(...vals)) : null;
}
function sum(skus, key) {
  const vals = (skus || []).map((s) => toNumber(s[key])).filter((n) => n !== null);
  return new Real(vals.reduce((a, b) => a + b, 0));
}

const Category = entity('GoodsCategoryInfoEntity', [
  ['id', 'text', ''],
  ['pid', 'text', ''],
  ['tree', 'text', (c) => (c.pid ? `${c.pid}.${c.id}` : c.id)],
  ['categoryCode', 'text'],
  ['pic', 'text'],
  ['shopId', 'text', ''],
  ['name', 'text', ''],
  ['style', 'text', ''],
  ['status', 'int', 1],
  ['sort', 'int'],
  ['isShow', 'int', 1],
  ['isShowMall', 'int', 1],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

const Unit = entity('UnitInfoEntity', [
  ['id', 'text'],
  ['name', 'text'],
  ['sort', 'int', 0],
  ['isSystem', 'int', 0],
  ['ratio', 'real', 1],
  ['type', 'text', 'normal'],
]);

const AugmentContent = entity('GoodsAugmentContent', [
  ['id', 'text'],
  ['basicPrice', 'real', 0],
  ['bindNumber', 'real', 0],
  ['multiple', 'int', 0],
  ['name', 'text'],
  ['sort', 'text'],
]);

const GoodsAugment = entity('GoodsAugmentEntity', [
  ['id', 'text', ''],
  ['name', 'text', ''],
  ['number', 'int', 0],
  ['content', list(AugmentContent)],
  ['sort', 'int', 0],
  ['status', 'int', 1],
]);

const TimeSpanRelation = entity('GoodsTimeSpanShowRelationSnap', [
  ['id', 'text'],
  ['spuCode', 'text'],
  ['salePrice', 'real'],
]);

const TimeSpanShow = entity('GoodsTimeSpanShowEntity', [
  ['id', 'text'],
  ['title', 'text'],
  ['shopId', 'text'],
  ['relationType', 'text', 'product'],
  ['relationSnap', list(TimeSpanRelation)],
  ['startAt', 'int', 0],
  ['endAt', 'int', 0],
  ['status', 'int', 1],
  ['periodType', 'text'],
  ['periodTime', 'texts', []],
  ['periodDay', 'texts', []],
  ['sort', 'int'],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

const PayTypeInfo = entity('PayTypeInfoEntity', [
  ['id', 'text'],
  ['shopId', 'text'],
  ['isSystem', 'int', 0],
  ['isShowShortcut', 'int', 1],
  ['payType', 'text'],
  ['payName', 'text'],
  ['isRefundable', 'int', 1],
  ['isOpenCashDrawer', 'int', 0],
  ['isDisplay', 'int', 1],
  ['isIdeal', 'int', 0],
  ['sort', 'int', 0],
]);

const CashPrinterConfig = entity('CashPrinterConfigEntity', [
  ['id', 'text'],
  ['title', 'text', 'shopName'],
  ['showMemberCode', 'int', 0],
  ['showMemberScore', 'int', 0],
  ['showMemberWallet', 'int', 0],
  ['showSerialNo', 'int', 0],
  ['showContactInfo', 'int', 0],
  ['headerText', 'text', ''],
  ['footerRemark', 'text', ''],
  ['footerText', 'text', ''],
  ['logo', 'text', ''],
  ['footerImage', 'text', ''],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

const DiscountConfig = entity('CashConfigDiscountConfigs', [
  ['id', 'text'],
  ['discount', 'real'],
  ['name', 'text'],
]);

const CashConfig = entity('CashConfigEntity', [
  ['id', 'text'],
  ['shopId', 'text'],
  ['currency', 'text', '￥'],
  ['decimalsDigits', 'int', 2],
  ['registerMemberSms', 'int', 0],
  ['autoLockScreen', 'int', 0],
  ['voiceNotification', 'int', 0],
  ['discountRound', 'text'],
  ['merchantId', 'text'],
  ['smallChange', 'int'],
  ['enableCustomDiscount', 'int'],
  ['maxDiscount', 'real'],
  ['maxPercent', 'real'],
  ['prepareAmount', 'real', 0],
  ['memberPassword', 'int', 0],
  ['discountConfigs', list(DiscountConfig)],
]);

const ReckonRule = entity('TableReckonRulesReckonRules', [
  ['start', 'text'],
  ['end', 'text'],
  ['amount', 'real'],
  ['period', 'real'],
]);

const ExceedSpanRule = entity('TableReckonRulesExceedSpanRule', [
  ['perMinute', 'real'],
  ['minute', 'real'],
  ['type', 'real'],
  ['spanMinute', 'real'],
]);

const TableReckonRules = entity('TableReckonRulesEntity', [
  ['id', 'text'],
  ['title', 'text'],
  ['type', 'text'],
  ['maxAmount', 'real', 0],
  ['shopId', 'text'],
  ['reckonRules', list(ReckonRule)],
  ['status', 'int', 1],
  ['startMinute', 'int'],
  ['startAmount', 'real'],
  ['exceedType', 'int'],
  ['exceedPerHour', 'real'],
  ['exceedSpanRule', ExceedSpanRule],
  ['hasServiceFee', 'int', 0],
  ['serviceFeeMax', 'real'],
  ['serviceFeeRules', 'any'],
]);

const MemberLevel = entity('MemberLevelEntity', [
  ['id', 'text'],
  ['name', 'text'],
  ['amountLine', 'real'],
  ['shopId', 'text'],
  ['view', 'text'],
  ['discountType', 'text'],
  ['discountRatio', 'real'],
]);

const MemberCharge = entity('MemberChargeEntity', [
  ['id', 'text'],
  ['name', 'text'],
  ['shopId', 'text'],
  ['originAmount', 'real'],
  ['amount', 'real'],
]);

const SalesClerk = entity('SalesClerkEntity', [
  ['id', 'text'],
  ['shopId', 'text'],
  ['merchantId', 'text'],
  ['telephone', 'text'],
  ['name', 'text'],
  ['status', 'int', 1],
  ['code', 'text'],
  ['isSale', 'int', 0],
  ['saleType', 'int', 0],
  ['saleMember', 'real'],
  ['saleSporadic', 'real'],
  ['isService', 'int', 0],
  ['serviceType', 'int', 0],
  ['serviceMember', 'real'],
  ['serviceSporadic', 'real'],
  ['achievementAmount', 'int'],
  ['discipleNumber', 'int'],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

const MemberCardConfig = entity('MemberCardConfigEntity', [
  ['id', 'text'],
  ['name', 'text'],
  ['amount', 'real'],
  ['number', 'int'],
  ['type', 'text'],
  ['shopId', 'text'],
  ['effectType', 'text'],
  ['expireTime', 'int'],
  ['effectDay', 'int'],
  ['status', 'int', 1],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

const Area = entity('AreaInfoEntity', [
  ['id', 'text'],
  ['name', 'text'],
  ['shopId', 'text'],
  ['sort', 'int'],
]);

const TableBindProduct = entity('TableBindProductInfo', [
  ['productId', 'text'],
  ['skuId', 'text'],
  ['barCode', 'text'],
  ['number', 'int'],
  ['type', 'int'],
  ['isGive', 'int', 0],
]);

const TableInfo = entity('TableInfoEntity', [
  ['id', 'text'],
  ['name', 'text'],
  ['areaId', 'text'],
  ['amount', 'real', 0],
  ['maxCapacity', 'int'],
  ['sort', 'int'],
  ['type', 'int', 0],
  ['status', 'text', 'closed'],
  ['reckonIds', 'texts'],
  ['bindProductList', list(TableBindProduct)],
]);

const TableSubscribe = entity('TableSubscribeEntity', [
  ['id', 'text'],
  ['shopId', 'text'],
  ['tableId', 'text'],
  ['tableName', 'text'],
  ['userId', 'text'],
  ['memberId', 'text'],
  ['theDay', 'text'],
  ['accurateTime', 'int'],
  ['persons', 'int'],
  ['name', 'text'],
  ['telephone', 'text'],
  ['status', 'text'],
  ['leftMessage', 'text'],
  ['remark', 'text'],
  ['prePayAmount', 'real'],
  ['payType', 'text', 'cash'],
  ['updatedAt', 'int'],
  ['createdAt', 'int'],
]);

const PrinterConfig = entity('PrinterDeviceInfoEntity', [
  ['width', 'int', 58],
  ['printerNum', 'int', 1],
  ['remark', 'text', ''],
  ['range', 'text', 'all'],
  ['model', 'text', 'share'],
  ['fontSize', 'text', 'size2'],
  ['printSubOrder', 'int', 0],
  ['autoCut', 'int', 1],
  ['beep', 'int', 0],
  ['printModel', 'int', 0],
  ['feed', 'int', 2],
  ['template', 'text'],
  ['categoryList', list(Category)],
  ['content', 'text'],
]);

const DeviceInfo = entity('DeviceInfoEntity', [
  ['id', 'text'],
  ['shopId', 'text'],
  ['name', 'text', ''],
  ['address', 'text'],
  ['vendorId', 'text'],
  ['productId', 'text'],
  ['type', 'text', 'printer'],
  ['subType', 'text', 'cash'],
  ['connectionType', 'text', 'network'],
  ['status', 'int', 1],
  ['port', 'int'],
  ['categoryIds', 'texts'],
  ['config', 'any'],
  ['deviceId', 'text'],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);
DeviceInfo.after = (out) => {
  if (out.config && ['printer', 'ylyPrinter', 'yxyPrinter', 'fePrinter'].includes(out.type)) {
    out.config = make(PrinterConfig, out.config, 'DeviceInfoEntity.config');
  }
};

const LabelComponent = entity('LabelPrintComponentsEntity', [
  ['height', 'real', 40],
  ['width', 'real', 50],
  ['x', 'int', 0],
  ['y', 'int', 0],
  ['type', 'text', ''],
  ['id', 'text', (c) => c.type || ''],
  ['name', 'text', ''],
  ['size', 'real', 1],
  ['xMultiplication', 'int', 1],
  ['yMultiplication', 'int', 1],
  ['align', 'text', 'left'],
  ['isPrint', 'int', 1],
]);

const LabelTemplate = entity('LabelPrintTemplateConfigEntity', [
  ['id', 'text', ''],
  ['name', 'text', ''],
  ['shopId', 'text', ''],
  ['width', 'int', 40],
  ['height', 'int', 30],
  ['interValue', 'int', 2],
  ['content', jsonText(list(LabelComponent)), []],
  ['intervalType', 'text', 'paper'],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

const CouponRelation = entity('CouponInfoRelationList', [
  ['id', 'text'],
  ['barCode', 'text'],
  ['name', 'text'],
]);

const CouponMemberSnap = entity('CouponInfoMemberSnap', [
  ['id', 'text'],
  ['headImg', 'text'],
  ['name', 'text'],
]);

const CouponInfo = entity('CouponInfoEntity', [
  ['id', 'text'],
  ['shopId', 'text'],
  ['couponId', 'text'],
  ['title', 'text'],
  ['memberId', 'text'],
  ['memberSnap', CouponMemberSnap],
  ['type', 'int', 0],
  ['getType', 'text', 'vir'],
  ['ratio', 'real'],
  ['amount', 'real', 0],
  ['maxRatioAmount', 'real', 0],
  ['limitAmount', 'real', 0],
  ['status', 'int', 0],
  ['getMethod', 'text'],
  ['classType', 'text'],
  ['editor', 'any'],
  ['relationList', list(CouponRelation), []],
  ['remark', 'any'],
  ['checkAt', 'any'],
  ['expireTime', 'int'],
  ['startTime', 'int'],
  ['furnishMeal', 'int'],
  ['furnishExpress', 'int'],
  ['furnishDraw', 'int'],
  ['furnishVir', 'int'],
  ['updatedAt', 'int'],
  ['createdAt', 'int'],
]);

const CouponTemplate = entity('CouponInfoTemplateEntity', [
  ['id', 'text'],
  ['status', 'int', 1],
  ['templateId', 'text'],
  ['title', 'text'],
  ['shopId', 'text'],
  ['fromTime', 'int'],
  ['toTime', 'int'],
  ['number', 'int'],
  ['limitNumber', 'int'],
  ['leftNumber', 'int'],
  ['amount', 'real', 0],
  ['limitAmount', 'real', 0],
  ['isShow', 'int', 1],
  ['getType', 'text'],
  ['type', 'int'],
  ['ratio', 'real'],
  ['maxRatioAmount', 'real'],
  ['track', 'text'],
  ['effectType', 'int'],
  ['effectDays', 'int'],
  ['relationList', list(CouponRelation), []],
  ['classType', 'text'],
  ['furnishMeal', 'int'],
  ['furnishExpress', 'int'],
  ['furnishDraw', 'int'],
  ['furnishVir', 'int'],
  ['updatedAt', 'int'],
  ['createdAt', 'int'],
]);

const PromotionOverlying = entity('SalePromotionOverlying', [
  ['coupon', 'int', 0],
  ['memberPrice', 'int', 0],
  ['order', 'int', 0],
]);

const PromotionConditionRules = entity('SalePromotionConditionRules', [
  ['limitAmount', 'real'],
  ['discountAmount', 'real'],
  ['discountRatio', 'real'],
  ['minNumberPerOrder', 'real'],
]);

const PromotionRelationSnap = entity('SalePromotionRelationSnap', [
  ['id', 'text'],
  ['skuId', 'text'],
  ['barCode', 'text'],
]);

const PromotionMatchCrowd = entity('SalePromotionMatchCrowd', [['id', 'text']]);

const SalePromotion = entity('SalePromotionEntity', [
  ['id', 'text'],
  ['title', 'text'],
  ['merchantId', 'text'],
  ['supportCashier', 'int', 1],
  ['supportMiniapp', 'int', 1],
  ['status', 'int', 1],
  ['allSelect', 'int', 0],
  ['isCycle', 'int', 0],
  ['periodType', 'text'],
  ['relationList', 'texts', []],
  ['overlying', PromotionOverlying, {}],
  ['periodDay', 'texts', []],
  ['periodTime', 'texts', []],
  ['discountType', 'text'],
  ['specifyType', 'text'],
  ['discountRatio', 'any'],
  ['discountAmount', 'real'],
  ['startAt', 'int', 0],
  ['expireAt', 'int', 0],
  ['limitNumber', 'int'],
  ['limitAmount', 'real'],
  ['ratioConfig', 'any'],
  ['extraAmount', 'any'],
  ['fixedAmount', 'any'],
  ['giveNumber', 'any'],
  ['conditionRules', list(PromotionConditionRules)],
  ['giveRelationList', 'any'],
  ['relationType', 'text'],
  ['relationSnap', list(PromotionRelationSnap)],
  ['matchCrowdType', 'text'],
  ['matchCrowd', list(PromotionMatchCrowd)],
  ['scoreRatio', 'real'],
  ['detail', 'text'],
  ['smsNotify', 'any'],
  ['minNumberPerOrder', 'int'],
  ['maxNumberPerOrder', 'any'],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

const ChargeTier = entity('MemberCardInfoRechargePerquisiteChargeList', [
  ['giftAmount', 'int'],
  ['amount', 'int'],
  ['key', 'int'],
]);

const RechargePerquisite = entity('MemberCardInfoRechargePerquisite', [
  ['chargeList', list(ChargeTier), []],
  ['itemList', list('any')],
  ['typeList', list('any')],
  ['type', 'int'],
  ['isOpen', 'int'],
]);

const MemberCardInfo = entity('MemberCardInfoEntity', [
  ['id', 'text'],
  ['cardTemplateId', 'text'],
  ['merchantId', 'text'],
  ['cardNo', 'text'],
  ['shopId', 'text'],
  ['name', 'text'],
  ['amount', 'real', 0],
  ['sendAmount', 'real', 0],
  ['paidAmount', 'real', 0],
  ['isShare', 'int', 1],
  ['coverImg', 'any'],
  ['perquisite', 'any'],
  ['discountPerquisite', 'any'],
  ['startAt', 'int'],
  ['expireAt', 'int'],
  ['currencyAt', 'any'],
  ['memberPerquisiteList', list('any')],
  ['status', 'any', 1],
  ['rechargePerquisite', RechargePerquisite],
]);

const RegisterShopInfo = entity('RegisterShopInfo', [
  ['id', 'text'],
  ['shopName', 'text'],
  ['address', 'text'],
  ['phone', 'text'],
]);

const MemberInfo = entity('MemberInfoEntity', [
  ['id', 'text'],
  ['merchantId', 'text'],
  ['shopId', 'text'],
  ['headImg', 'text', ''],
  ['userId', 'text'],
  ['name', 'text'],
  ['telephone', 'text'],
  ['code', 'text'],
  ['amount', 'real', 0],
  ['birthDay', 'text'],
  ['score', 'int', 0],
  ['sex', 'int', 1],
  ['consumeAmount', 'real', 0],
  ['consumeNumber', 'int', 0],
  ['lastConsumeAt', 'int'],
  ['levelId', 'text', ''],
  ['password', 'text'],
  ['levelInfo', MemberLevel],
  ['registerShopInfo', RegisterShopInfo],
  ['createdAt', 'int'],
  ['cardList', list(MemberCardInfo), []],
  ['couponList', list(CouponInfo), []],
]);

const MemberBalance = entity('MemberBalanceEntity', [
  ['payAmount', 'real', 0],
  ['balance', 'real', 0],
  ['score', 'int', 0],
]);

const WalletSnap = entity('MemberWalletRecordMemberSnap', [
  ['id', 'text'],
  ['name', 'text'],
  ['telephone', 'text'],
  ['sex', 'int'],
  ['integral', 'real'],
  ['walletAmount', 'real'],
]);

const MemberWalletRecord = entity('MemberWalletRecordEntity', [
  ['id', 'text'],
  ['prePayId', 'text'],
  ['type', 'text'],
  ['shopId', 'text'],
  ['memberId', 'text'],
  ['memberSnap', WalletSnap],
  ['isDeduct', 'int', 0],
  ['status', 'int', 1],
  ['amount', 'real'],
  ['payAmount', 'real'],
  ['balance', 'real'],
  ['payTypeId', 'text'],
  ['payName', 'text'],
  ['failMsg', 'any'],
  ['remark', 'text'],
  ['orderId', 'text'],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

const PayStatus = entity('PayStatusEntity', [
  ['id', 'text'],
  ['orderId', 'text'],
  ['status', 'text'],
  ['errorMsg', 'text'],
  ['tradeNumber', 'text'],
  [
    'memberInfo',
    entity('MemberInfo', [
      ['userId', 'text'],
      ['name', 'text'],
      ['telephone', 'text'],
      ['memberId', 'text'],
    ]),
  ],
]);

const CustomerInfo = entity('CustomerInfoEntity', [
  ['id', 'text'],
  ['merchantId', 'text'],
  ['shopId', 'text'],
  ['shopSnap', 'any'],
  ['code', 'text'],
  ['type', 'text', 'O'],
  ['companyName', 'text'],
  ['name', 'text'],
  ['telephone', 'text'],
  ['images', 'any'],
  ['remark', 'text'],
  ['status', 'int', 1],
  ['unSettleNumber', 'real', 0],
  ['unSettleAmount', 'real', 0],
  ['totalAmount', 'real', 0],
  ['hadSettleAmount', 'real', 0],
  ['creatorId', 'any'],
  ['creatorName', 'any'],
]);

const CustomerAccountDetail = entity('CustomerAccountDetailEntity', [
  ['id', 'text'],
  ['merchantId', 'text'],
  ['shopId', 'text'],
  ['familiarizeId', 'text'],
  ['totalAmount', 'real'],
  ['settleAmount', 'real', 0],
  ['amount', 'real'],
  ['orderId', 'text'],
  ['name', 'text'],
  ['telephone', 'text'],
  ['remark', 'text'],
  ['status', 'text'],
  ['settleStatus', 'int', 0],
  ['cashierId', 'text'],
  [
    'cashierSnap',
    entity('CustomerAccountDetailCashierSnap', [
      ['name', 'text'],
      ['code', 'text'],
      ['headImg', 'text'],
    ]),
  ],
  ['unSettleNumber', 'any'],
  ['nearlyTime', 'any'],
  ['shopSnap', 'any'],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

const DepositCart = entity('DepositCartEntity', [
  ['name', 'text', ''],
  ['coverImg', 'text'],
  ['productId', 'text', ''],
  ['skuId', 'text', ''],
  ['salePrice', 'num', new Real(0)],
  ['totalPrice', 'num', new Real(0)],
  ['barCode', 'text'],
  ['categoryInfo', 'any'],
  ['number', 'num', 1],
  ['isDecimal', 'int', 0],
  ['typeEnum', 'text', 'normal'],
  ['groupSnap', list(GroupSnap), []],
  ['skuValue', 'text'],
  ['unitName', 'text'],
]);

const DepositInfo = entity('DepositInfoEntity', [
  ['id', 'text'],
  ['showCode', 'text', ''],
  ['storeMonth', 'int'],
  ['expiredAt', 'int'],
  ['status', 'int', 0],
  ['shopId', 'text', ''],
  ['userId', 'text'],
  ['operatorId', 'text', ''],
  [
    'operatorSnap',
    entity('DepositInfoEntityOperatorSnap', [
      ['id', 'text'],
      ['name', 'text'],
      ['code', 'text'],
      ['telephone', 'text'],
      ['headImg', 'text', ''],
    ]),
  ],
  ['operatorAt', 'int'],
  ['memberId', 'text'],
  [
    'memberSnap',
    entity('DepositInfoEntityMemberSnap', [
      ['id', 'text'],
      ['name', 'text'],
      ['telephone', 'text'],
      ['headImg', 'text'],
    ]),
  ],
  ['productList', list(DepositCart), []],
  ['creatorId', 'text'],
  [
    'creatorSnap',
    entity('DepositInfoEntityCreatorSnap', [
      ['id', 'text'],
      ['telephone', 'text'],
      ['name', 'text'],
      ['code', 'text'],
    ]),
  ],
  ['createdAt', 'int'],
  ['creatorAt', 'int'],
  ['updatedAt', 'int'],
]);

const OrderCashierSnap = entity('OrderEntityCashierSnap', [
  ['id', 'text'],
  ['name', 'text'],
  ['code', 'text'],
  ['telephone', 'text'],
  ['headImg', 'text', ''],
]);

const OrderTerminalSnap = entity('OrderEntityTerminalSnap', [
  ['id', 'text'],
  ['name', 'text'],
  ['macId', 'text'],
]);

const SaleStatisticInfo = entity('SaleStatisticInfoEntity', [
  ['id', 'text'],
  ['goodsId', 'text'],
  ['skuId', 'text'],
  ['spec', 'text'],
  ['name', 'text'],
  ['typeEnum', 'text'],
  ['isTakeaway', 'real', 0],
  ['isGive', 'real', 0],
  ['number', 'real', 0],
  ['price', 'real', 0],
]);

// The totals a hand-over keeps per pay type and per sale type.
const SALE_TOTALS = [
  ['totalAmount', 'real', 0],
  ['totalNumber', 'int', 0],
  ['payAmount', 'real', 0],
  ['payNumber', 'int', 0],
  ['refundAmount', 'real', 0],
  ['refundNumber', 'int', 0],
];

const SaleStatisticPaymentInfo = entity('SaleStatisticPaymentInfo', [
  ['id', 'text'],
  ['payType', 'text'],
  ['payName', 'text'],
  ...SALE_TOTALS,
  ['isIdeal', 'int', 0],
]);

const SaleStatisticSaleType = entity('SaleStatisticSaleType', [['id', 'text'], ['name', 'text'], ...SALE_TOTALS]);

const HandoverWorkRecord = entity('HandoverWorkRecordEntity', [
  ['id', 'text'],
  ['startTime', 'int'],
  ['endTime', 'int'],
  ['shopId', 'text'],
  ['cashierId', 'text'],
  ['cashierSnap', OrderCashierSnap],
  ['terminalId', 'text'],
  ['terminalSnap', OrderTerminalSnap],
  ['prepareAmount', 'real', 0],
  ['totalTurnoverAmount', 'real', 0],
  ['receivedAmount', 'real', 0],
  ['totalOrderNumber', 'int', 0],
  ['totalOrderAmount', 'real', 0],
  ['realCashAmount', 'real', 0],
  ['totalRefundOrderNumber', 'int', 0],
  ['totalRefundOrderAmount', 'real', 0],
  ['cashPayAmount', 'real', 0],
  ['cashPayNumber', 'int', 0],
  ['wechatPayAmount', 'real', 0],
  ['wechatPayNumber', 'int', 0],
  ['aliPayAmount', 'real', 0],
  ['aliPayNumber', 'int', 0],
  ['cloudPayAmount', 'real', 0],
  ['cloudPayNumber', 'real', 0],
  ['bankPayAmount', 'real', 0],
  ['bankPayNumber', 'real', 0],
  ['otherPayAmount', 'real', 0],
  ['otherPayNumber', 'real', 0],
  ['memberDepositAmount', 'real', 0],
  ['memberDepositNumber', 'int', 0],
  ['memberChargeOrderAmount', 'real', 0],
  ['memberChargeOrderNumber', 'real', 0],
  ['toZeroAmount', 'real', 0],
  ['discountAmount', 'real', 0],
  ['memberDiscountAmount', 'real', 0],
  ['totalDiscountAmount', 'real', 0],
  ['remark', 'text'],
  ['productList', list(SaleStatisticInfo), []],
  ['memberPayAmount', 'real', 0],
  ['memberPayNumber', 'int', 0],
  ['paymentList', list(SaleStatisticPaymentInfo), []],
  ['saleTypeList', list(SaleStatisticSaleType), []],
]);

const GoodsStockSkuInfo = entity('GoodsStockSkuInfoEntity', [
  ['stockNumber', 'real'],
  ['productId', 'text'],
  ['unitName', 'text'],
  ['salePrice', 'real'],
  ['isMulUnit', 'int'],
  ['costPrice', 'real'],
  ['isBom', 'int', 0],
  ['skuUnitRatio', 'real'],
  ['originPrice', 'real'],
  ['categoryName', 'text'],
  ['barCode', 'text'],
  ['defaultUnit', 'int'],
  ['specSnap', 'text'],
  ['skuUnitName', 'text'],
  ['name', 'text'],
  ['spuCode', 'text'],
  ['shopId', 'text'],
  ['id', 'text'],
  ['isExtendUnit', 'int'],
  ['skuId', 'text'],
  ['categoryId', 'text'],
]);

const GoodsStockBatch = entity('GoodsStockBatchNumberEntity', [
  ['id', 'int'],
  ['unitName', 'text'],
  ['orderNumber', 'text'],
  ['merchantId', 'text'],
  ['shopId', 'text'],
  ['price', 'any'],
  ['totalAmount', 'real'],
  ['skuId', 'text'],
  ['productId', 'any'],
  ['productName', 'text'],
  ['barCode', 'text'],
  ['spuCode', 'text'],
  ['planNumber', 'real'],
  ['actualNumber', 'real'],
  ['stockNumber', 'real'],
  ['status', 'int', 1],
  ['manufactureDate', 'int'],
  ['expireDate', 'int'],
  ['expireWarnDate', 'int'],
  ['expireWarnStatus', 'int', 0],
  ['thisBatch', 'text'],
  ['remainDays', 'int'],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

const CartRecipe = entity('GoodsCartRecipe', [
  ['name', 'text'],
  ['number', 'int', 0],
]);

const SalesClerkSnap = entity('SalesClerkSnap', [
  ['id', 'text'],
  ['name', 'text'],
  ['code', 'text'],
]);

const CartLine = entity('GoodsCartEntity', [
  ['id', 'text'],
  ['name', 'text'],
  ['unitName', 'text'],
  ['coverImg', 'text'],
  ['productId', 'text'],
  ['skuId', 'text'],
  ['salePrice', 'real', 0],
  ['packFee', 'real', 0],
  ['originPrice', 'real', 0],
  ['memberPrice', 'real'],
  ['memberPrice2', 'real'],
  ['memberPrice3', 'real'],
  ['memberPrice4', 'real'],
  ['enableLabel', 'int', 0],
  ['firstShared', 'real'],
  ['secondShared', 'real'],
  ['totalPrice', 'real', 0],
  ['totalOriginPrice', 'real', 0],
  ['totalPackPrice', 'real', 0],
  ['costPrice', 'real', 0],
  ['totalCostPrice', 'real', 0],
  ['totalRecipePrice', 'real', 0],
  ['discountPrice', 'real', 0],
  ['discountDesc', 'text'],
  ['categoryCode', 'text'],
  ['categoryId', 'text', ''],
  ['categoryName', 'text', ''],
  ['barCode', 'text'],
  ['spuCode', 'text'],
  ['number', 'real', 0],
  ['refundNumber', 'real', 0],
  ['isDecimal', 'int', 0],
  ['isStock', 'int', 0],
  ['isGive', 'int', 0],
  ['isTakeaway', 'int', 0],
  ['isExtendUnit', 'int', 0],
  ['skuUnitRatio', 'real', 1],
  ['shelfSwitch', 'int', 0],
  ['isSalesLock', 'int', 0],
  ['typeEnum', 'text', 'normal'],
  ['groupSnap', list(GroupSnapGoods), []],
  ['skuValue', 'text'],
  ['recipe', list(CartRecipe)],
  ['guideList', list(SalesClerkSnap)],
]);

const OrderPayment = entity('OrderEntityPaymentList', [
  ['id', 'text'],
  ['orderId', 'text'],
  ['payType', 'text'],
  ['payTypeId', 'text'],
  ['memberId', 'text'],
  ['payName', 'text'],
  ['authCode', 'text'],
  ['amount', 'real'],
  ['received', 'real'],
  ['changeFee', 'real', 0],
  ['status', 'int', 1],
  ['isIdeal', 'int', 0],
  ['isPrePay', 'int', 0],
  ['isOpenCashDrawer', 'int', 0],
  ['tradeNumber', 'text'],
  ['relationId', 'text'],
  ['mainstayId', 'text'],
  ['createdAt', 'int'],
]);

const OrderMemberSnap = entity('OrderEntityMemberSnap', [
  ['id', 'text'],
  ['name', 'text'],
  ['telephone', 'text'],
  ['levelId', 'text'],
  ['headImg', 'text'],
  ['score', 'int', 0],
  ['amount', 'real', 0],
  ['discountRatio', 'real'],
  ['discountType', 'text'],
  ['levelName', 'text'],
]);

const OrderShopSnap = entity('OrderEntityShopSnap', [
  ['id', 'text'],
  ['shopName', 'text'],
  ['logo', 'text'],
  ['shopCode', 'text'],
]);

const OrderTableParty = entity('OrderEntityTableParty', [
  ['id', 'text'],
  ['orderId', 'text'],
  ['tableId', 'text'],
  ['shopId', 'text'],
  ['status', 'text'],
  ['tableName', 'text'],
  ['counts', 'int'],
  ['reckonId', 'text'],
  ['openTime', 'int'],
  ['endTime', 'int'],
]);

const OrderDiscount = entity('OrderEntityDiscountAmountList', [
  ['id', 'text'],
  ['type', 'text'],
  ['name', 'text'],
  ['percentage', 'real'],
  ['score', 'int'],
  ['isSubOrder', 'int', 0],
  ['amount', 'real'],
  ['relationList', 'texts', []],
]);

const Order = entity('OrderEntity', [
  ['id', 'text', ''],
  ['masterId', 'text'],
  ['orderNo', 'text', ''],
  ['shopId', 'text', ''],
  ['shopSnap', OrderShopSnap],
  ['merchantId', 'text', ''],
  ['cashierId', 'text', ''],
  ['cashierSnap', OrderCashierSnap],
  ['serialNo', 'text', '1'],
  ['status', 'text', ''],
  ['isMaster', 'int', 0],
  ['isAccepted', 'int', 1],
  ['orderType', 'text', 'cashier'],
  ['sendType', 'text', 'normal'],
  ['productType', 'text', 'product'],
  ['cartList', list(CartLine), []],
  ['totalRecipePrice', 'real', 0],
  ['originAmount', 'real', 0],
  ['productAmount', 'real', 0],
  ['payAmount', 'num', new Real(0)],
  ['refundAmount', 'real', 0],
  ['amount', 'real', 0],
  ['packFee', 'real', 0],
  ['totalCostPrice', 'real', 0],
  ['tableId', 'text'],
  ['familiarizeId', 'text'],
  ['predateOrderId', 'text'],
  ['userCouponId', 'text'],
  ['tableParty', OrderTableParty],
  ['discountAmount', 'real', 0],
  ['discountAmountList', list(OrderDiscount), []],
  ['memberId', 'text'],
  ['userId', 'text'],
  ['memberSnap', OrderMemberSnap],
  ['creatorSnap', entity('OrderEntityCreatorSnap', [['telephone', 'text'], ['headImg', 'text'], ['nickName', 'text']])],
  ['terminalId', 'text'],
  ['terminalSnap', OrderTerminalSnap],
  ['discountInfo', 'any'],
  ['paymentList', list(OrderPayment), []],
  [
    'addressSnap',
    entity('OrderEntityAddressSnap', [
      ['id', 'text'],
      ['name', 'text'],
      ['telephone', 'text'],
      ['lat', 'text'],
      ['lng', 'text'],
      ['city', 'text'],
      ['detail', 'text'],
    ]),
  ],
  ['remark', 'text', ''],
  ['deductScore', 'int'],
  ['paidTime', 'int'],
  ['reckonFee', 'real'],
  ['reckonHoldTime', 'int'],
  ['guideId', 'text'],
  ['guideName', 'text'],
  ['claimNo', 'text'],
  ['claimAt', 'int'],
  ['claimStatus', 'int'],
  ['createdAt', 'int'],
  ['updatedAt', 'int'],
]);

module.exports = {
  make,
  unknownKeys,
  entity,
  list,
  jsonText,
  ShopInfo,
  TerminalInfo,
  ShopScoreConfig,
  CashierInfo,
  CashierMenu,
  SellerInfo,
  GoodsInfo,
  GoodsSku,
  Category,
  Unit,
  GoodsAugment,
  TimeSpanShow,
  PayTypeInfo,
  CashPrinterConfig,
  CashConfig,
  TableReckonRules,
  MemberLevel,
  MemberCharge,
  SalesClerk,
  MemberCardConfig,
  Area,
  TableInfo,
  TableSubscribe,
  DeviceInfo,
  PrinterConfig,
  LabelTemplate,
  LabelComponent,
  CouponInfo,
  CouponTemplate,
  SalePromotion,
  MemberCardInfo,
  MemberInfo,
  MemberBalance,
  MemberWalletRecord,
  PayStatus,
  CustomerInfo,
  CustomerAccountDetail,
  DepositInfo,
  HandoverWorkRecord,
  GoodsStockSkuInfo,
  GoodsStockBatch,
  Order,
  CartLine,
  OrderPayment,
  OrderMemberSnap,
  OrderCashierSnap,
  OrderTerminalSnap,
};
