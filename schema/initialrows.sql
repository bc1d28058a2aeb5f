-- The rows an empty database ships with. The ids of the bill types and rights are
-- tested by the program; the names may be edited by the users.

Insert Into StockType (StockTypeID, StockTypeName) Values (1, '采购收货入库');
Insert Into StockType (StockTypeID, StockTypeName) Values (2, '销售退货入库');
Insert Into StockType (StockTypeID, StockTypeName) Values (3, '生产产品入库');
Insert Into StockType (StockTypeID, StockTypeName) Values (4, '领用退货入库');
Insert Into StockType (StockTypeID, StockTypeName) Values (5, '借货入库');
Insert Into StockType (StockTypeID, StockTypeName) Values (6, '借出还入');

Insert Into ShipmentType (ShipmentTypeID, ShipmentTypeName) Values (1, '采购退货出库');
Insert Into ShipmentType (ShipmentTypeID, ShipmentTypeName) Values (2, '销售提货出库');
Insert Into ShipmentType (ShipmentTypeID, ShipmentTypeName) Values (3, '领用出库');
Insert Into ShipmentType (ShipmentTypeID, ShipmentTypeName) Values (4, '借货出库');
Insert Into ShipmentType (ShipmentTypeID, ShipmentTypeName) Values (5, '借入还出');

-- Right 34 (production formulas) is added by the upgrade, like in every older database.
Insert Into SysRight (RightID, RightName) Values (1, '入库登记');
Insert Into SysRight (RightID, RightName) Values (2, '出库登记');
Insert Into SysRight (RightID, RightName) Values (3, '库存盘点');
Insert Into SysRight (RightID, RightName) Values (4, '仓库调拨');
Insert Into SysRight (RightID, RightName) Values (6, '库存汇总');
Insert Into SysRight (RightID, RightName) Values (7, '库存明细');
Insert Into SysRight (RightID, RightName) Values (8, '库存预警');
Insert Into SysRight (RightID, RightName) Values (9, '帐户管理');
Insert Into SysRight (RightID, RightName) Values (10, '应收管理');
Insert Into SysRight (RightID, RightName) Values (11, '应付管理');
Insert Into SysRight (RightID, RightName) Values (12, '收支管理');
Insert Into SysRight (RightID, RightName) Values (13, '采购报表');
Insert Into SysRight (RightID, RightName) Values (14, '销售报表');
Insert Into SysRight (RightID, RightName) Values (15, '生产报表');
Insert Into SysRight (RightID, RightName) Values (16, '财务分析');
Insert Into SysRight (RightID, RightName) Values (17, '财务报表');
Insert Into SysRight (RightID, RightName) Values (18, '公司信息');
Insert Into SysRight (RightID, RightName) Values (19, '部门管理');
Insert Into SysRight (RightID, RightName) Values (20, '员工管理');
Insert Into SysRight (RightID, RightName) Values (21, '角色管理');
Insert Into SysRight (RightID, RightName) Values (22, '供应商资料');
Insert Into SysRight (RightID, RightName) Values (23, '客户资料');
Insert Into SysRight (RightID, RightName) Values (24, '往来单位资料');
Insert Into SysRight (RightID, RightName) Values (25, '会员管理');
Insert Into SysRight (RightID, RightName) Values (26, '商品单位维护');
Insert Into SysRight (RightID, RightName) Values (27, '库房管理');
Insert Into SysRight (RightID, RightName) Values (28, '商品管理');

-- Income (1) and expense (2) categories; the system ones are looked up by name.
Insert Into BalanceType (BalanceTypeName, Type, ParentBalanceTypeID, Remark, IsStat, IsSystem, IsDel) Values ('初始余额', 1, 0, '新建帐户的初始余额', 0, 1, 0);
Insert Into BalanceType (BalanceTypeName, Type, ParentBalanceTypeID, Remark, IsStat, IsSystem, IsDel) Values ('资金转入', 1, 0, '帐户转帐转入', 0, 1, 0);
Insert Into BalanceType (BalanceTypeName, Type, ParentBalanceTypeID, Remark, IsStat, IsSystem, IsDel) Values ('销售回款', 1, 0, '销售出库收款及收款登记', 1, 1, 0);
Insert Into BalanceType (BalanceTypeName, Type, ParentBalanceTypeID, Remark, IsStat, IsSystem, IsDel) Values ('其他收入', 1, 0, '', 1, 0, 0);
Insert Into BalanceType (BalanceTypeName, Type, ParentBalanceTypeID, Remark, IsStat, IsSystem, IsDel) Values ('资金转出', 2, 0, '帐户转帐转出', 0, 1, 0);
Insert Into BalanceType (BalanceTypeName, Type, ParentBalanceTypeID, Remark, IsStat, IsSystem, IsDel) Values ('采购付款', 2, 0, '采购入库付款及付款登记', 1, 1, 0);
Insert Into BalanceType (BalanceTypeName, Type, ParentBalanceTypeID, Remark, IsStat, IsSystem, IsDel) Values ('日常费用', 2, 0, '', 1, 0, 0);
Insert Into BalanceType (BalanceTypeName, Type, ParentBalanceTypeID, Remark, IsStat, IsSystem, IsDel) Values ('工资支出', 2, 0, '', 1, 0, 0);
Insert Into BalanceType (BalanceTypeName, Type, ParentBalanceTypeID, Remark, IsStat, IsSystem, IsDel) Values ('其他支出', 2, 0, '', 1, 0, 0);
Update BalanceType Set SortNum = BalanceTypeID Where SortNum Is Null;

Insert Into CustomField (FieldName1, FieldName2, FieldName3, FieldName4, FieldName5, FieldName6, FieldName7, FieldName8, FieldName9, FieldName10)
    Values ('自定义字段一', '自定义字段二', '自定义字段三', '自定义字段四', '自定义字段五', '自定义字段六', '自定义字段七', '自定义字段八', '自定义字段九', '自定义字段十');

Insert Into GoodFieldCustom (GoodsName, GoodCode, Spec, Model, Brand, ProduceDate, Color, Manufacturer, ProducingArea, KeepQualityTerm, LowerStorage, TopStorage, StockPrice, SalePrice)
    Values ('商品名称', '商品编码', '商品规格', '商品型号', '商品品牌', '生产日期', '颜色', '厂商', '产地', '保质期', '最低库存', '最高库存', '参考进价', '预设售价');

Insert Into CompanyInfo (ShortName, FullName, Address, LegalMan, ContactPhone, FaxNum, ZipCode, Remark) Values ('', '', '', '', '', '', '', '');

Insert Into DecimaLengthSet (AmountLength, PriceLength, MoneyLength) Values (2, 2, 2);

-- One-time steps an empty database does not need: no accounts to recompute, no goods
-- without search codes, and the goods-move lines and the second unit's rate already in
-- their present form.
Insert Into DBUpdateLog (LogDate, LogCode, LogTitle, Remark) Values (CURRENT_DATE, '2009112501', '重新计算帐户余额', '新建数据库');
Insert Into DBUpdateLog (LogDate, LogCode, LogTitle, Remark) Values (CURRENT_DATE, '2010032201', '改为自增字段', '新建数据库');
Insert Into DBUpdateLog (LogDate, LogCode, LogTitle, Remark) Values (CURRENT_DATE, '2010090501', '更新拼音缩写', '新建数据库');
Insert Into DBUpdateLog (LogDate, LogCode, LogTitle, Remark) Values (CURRENT_DATE, '2014071701', '更改子单位换算比例数据类型', '新建数据库');
