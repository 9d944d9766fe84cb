// Every implementation the plug-in offers, by ImplementationID and class name. Each class
// registers under its constant here; the table lets the host and tests check that every
// implementation that has been built is registered under its own ID.
#pragma once

#include <array>
#include <cstddef>

#include "host/base/ids.h"

inline constexpr ImplementationID kQVLDataTagTableAttrImpl{0xE2C03};
inline constexpr ImplementationID kQVLDataTagTableReportImpl{0xE2C04};
inline constexpr ImplementationID kQVLTableTagScriptProviderImpl{0xE2C05};
inline constexpr ImplementationID kQVLClearTableOverridesCmdImpl{0xE2C07};
inline constexpr ImplementationID kQVLClearTableOverridesCmdDataImpl{0xE2C08};
inline constexpr ImplementationID kVORAActionComponentImpl{0x1B9B00};
inline constexpr ImplementationID kVORAVarLinkPanelObserverImpl{0x1B9B01};
inline constexpr ImplementationID kVORASetTagDisplayedCmdImpl{0x1B9B04};
inline constexpr ImplementationID kVORADataTagTextAdornmentImpl{0x1B9B06};
inline constexpr ImplementationID kVORASetTagHilitedCmdImpl{0x1B9B07};
inline constexpr ImplementationID kVORASuiteTextASBImpl{0x1B9B08};
inline constexpr ImplementationID kVORASuiteTextCSBImpl{0x1B9B09};
inline constexpr ImplementationID kVORASuiteTableASBImpl{0x1B9B0A};
inline constexpr ImplementationID kVORASuiteTableCSBImpl{0x1B9B0B};
inline constexpr ImplementationID kVORAStartupShutdownImpl{0x1B9B0D};
inline constexpr ImplementationID kVORAIdleTaskImpl{0x1B9B0E};
inline constexpr ImplementationID kVORAAppPrefsImpl{0x1B9B0F};
inline constexpr ImplementationID kVORAProgressDialogControllerImpl{0x1B9B10};
inline constexpr ImplementationID kVORAMainPrefsDialogControllerImpl{0x1B9B11};
inline constexpr ImplementationID kVORAMainPrefsDialogObserverImpl{0x1B9B12};
inline constexpr ImplementationID kVORADbDefsDialogControllerImpl{0x1B9B13};
inline constexpr ImplementationID kVORADbDefsDialogObserverImpl{0x1B9B14};
inline constexpr ImplementationID kVORAGetNameDialogControllerImpl{0x1B9B15};
inline constexpr ImplementationID kVORAGetNameDialogObserverImpl{0x1B9B16};
inline constexpr ImplementationID kVORAEditDbDefDialogControllerImpl{0x1B9B17};
inline constexpr ImplementationID kVORAEditDbDefDialogObserverImpl{0x1B9B18};
inline constexpr ImplementationID kVORAFieldNamesDialogControllerImpl{0x1B9B19};
inline constexpr ImplementationID kVORAFieldNamesDialogObserverImpl{0x1B9B1A};
inline constexpr ImplementationID kVORAVariableLinksDialogControllerImpl{0x1B9B1B};
inline constexpr ImplementationID kVORAVariableLinksDialogObserverImpl{0x1B9B1C};
inline constexpr ImplementationID kVORASearchCriteriaDialogControllerImpl{0x1B9B1D};
inline constexpr ImplementationID kVORASearchCriteriaDialogObserverImpl{0x1B9B1E};
inline constexpr ImplementationID kVORATallivoModuleImpl{0x1B9B1F};
inline constexpr ImplementationID kVORARastelmoModuleImpl{0x1B9B20};
inline constexpr ImplementationID kVORAVarLinkPanelControlViewImpl{0x1B9B21};
inline constexpr ImplementationID kVORAVariableLinkOptionsDialogControllerImpl{0x1B9B22};
inline constexpr ImplementationID kVORAVariableLinkOptionsDialogObserverImpl{0x1B9B23};
inline constexpr ImplementationID kVORASetLorrinChartTagsDisplayedCmdImpl{0x1B9B24};
inline constexpr ImplementationID kKVTActionIDToPMStringDataImpl{0x1B9B25};
inline constexpr ImplementationID kVORAModalAlertDialogControllerImpl{0x1B9B26};
inline constexpr ImplementationID kVORAModalAlertDialogObserverImpl{0x1B9B27};
inline constexpr ImplementationID kVODataTagTextAdornmentImpl{0x1B9B2A};
inline constexpr ImplementationID kVORAVariableLinkPanelDragSourceImpl{0x1B9B2B};
inline constexpr ImplementationID kVORAVariableLinkDEHandlerImpl{0x1B9B2C};
inline constexpr ImplementationID kVORAVariableLinkDEDataImpl{0x1B9B2D};
inline constexpr ImplementationID kVORAPageItemDDTargetVariableLinkFlavorHelperImpl{0x1B9B2E};
inline constexpr ImplementationID kVORATablesDDTargetVariableLinkFlavorHelperImpl{0x1B9B2F};
inline constexpr ImplementationID kVORAVariableLinksDialogCreatorImpl{0x1B9B30};
inline constexpr ImplementationID kVORAVariableLinksDlgPanelCreatorImpl{0x1B9B31};
inline constexpr ImplementationID kVORAVariableLinksDlgPicturePanelCreatorImpl{0x1B9B32};
inline constexpr ImplementationID kVORAVariableLinksDlgArticlePanelCreatorImpl{0x1B9B33};
inline constexpr ImplementationID kVORAVariableLinksDlgGroupPicturePanelCreatorImpl{0x1B9B34};
inline constexpr ImplementationID kVORAMergeDialogCreatorImpl{0x1B9B35};
inline constexpr ImplementationID kVORAMergeDlgMainPanelCreatorImpl{0x1B9B36};
inline constexpr ImplementationID kVORAMergeDlgOptionsPanelCreatorImpl{0x1B9B37};
inline constexpr ImplementationID kVORAStaticTextWidgetTipImpl{0x1B9B38};
inline constexpr ImplementationID kVORAProcessDocDialogCreatorImpl{0x1B9B39};
inline constexpr ImplementationID kVORAProcessDocDlgMainPanelCreatorImpl{0x1B9B3A};
inline constexpr ImplementationID kVORAProcessDocDlgOptionsPanelCreatorImpl{0x1B9B3B};
inline constexpr ImplementationID kVORAEditRecordRangeDialogControllerImpl{0x1B9B3C};
inline constexpr ImplementationID kVORAEditRecordRangeDialogObserverImpl{0x1B9B3D};
inline constexpr ImplementationID kVORALabelSortDialogControllerImpl{0x1B9B3E};
inline constexpr ImplementationID kVORALabelSortDialogObserverImpl{0x1B9B3F};
inline constexpr ImplementationID kVORARecordDuplicationDialogControllerImpl{0x1B9B40};
inline constexpr ImplementationID kVORARecordDuplicationDialogObserverImpl{0x1B9B41};
inline constexpr ImplementationID kVORAVarTableEditAttrDialogControllerImpl{0x1B9B42};
inline constexpr ImplementationID kVORAVarTableEditAttrDialogObserverImpl{0x1B9B43};
inline constexpr ImplementationID kVORAActionFrameEditAttrDialogControllerImpl{0x1B9B44};
inline constexpr ImplementationID kVORAActionFrameEditAttrDialogObserverImpl{0x1B9B45};
inline constexpr ImplementationID kVORATableTaggerPrefsDialogControllerImpl{0x1B9C00};
inline constexpr ImplementationID kVORATableTaggerPrefsDialogObserverImpl{0x1B9C01};
inline constexpr ImplementationID kVORADocWatchServiceProviderImpl{0x1B9C02};
inline constexpr ImplementationID kVORADocWatchResponderImpl{0x1B9C03};
inline constexpr ImplementationID kVORADocWatchObserverImpl{0x1B9C04};
inline constexpr ImplementationID kVORADataTagManagerImpl{0x1B9C05};
inline constexpr ImplementationID kVORAPriceStyleDialogControllerImpl{0x1B9C06};
inline constexpr ImplementationID kVORAPriceStyleDialogObserverImpl{0x1B9C07};
inline constexpr ImplementationID kVORAReportDialogControllerImpl{0x1B9C08};
inline constexpr ImplementationID kVORAReportDialogObserverImpl{0x1B9C09};
inline constexpr ImplementationID kVORAProcessDocumentDialogControllerImpl{0x1B9C0A};
inline constexpr ImplementationID kVORAProcessDocumentDialogObserverImpl{0x1B9C0B};
inline constexpr ImplementationID kVORAQuickSetupDialogControllerImpl{0x1B9C0C};
inline constexpr ImplementationID kVORAQuickSetupDialogObserverImpl{0x1B9C0D};
inline constexpr ImplementationID kVORAAssignPhDialogControllerImpl{0x1B9C0E};
inline constexpr ImplementationID kVORAAssignPhDialogObserverImpl{0x1B9C0F};
inline constexpr ImplementationID kVORAExportPrefsDialogControllerImpl{0x1B9C10};
inline constexpr ImplementationID kVORAExportPrefsDialogObserverImpl{0x1B9C11};
inline constexpr ImplementationID kVORAErrorPrefsDialogControllerImpl{0x1B9D00};
inline constexpr ImplementationID kVORAErrorPrefsDialogObserverImpl{0x1B9D01};
inline constexpr ImplementationID kVORANamePrefsDialogControllerImpl{0x1B9D02};
inline constexpr ImplementationID kVORANamePrefsDialogObserverImpl{0x1B9D03};
inline constexpr ImplementationID kVORARastelmoDialogControllerImpl{0x1B9D04};
inline constexpr ImplementationID kVORARastelmoDialogObserverImpl{0x1B9D05};
inline constexpr ImplementationID kVORASuiteFrameASBImpl{0x1B9D09};
inline constexpr ImplementationID kVORASuiteFrameLayoutCSBImpl{0x1B9D0A};
inline constexpr ImplementationID kSelectionExtVORASuiteFrameLayoutCSBImpl{0x1B9D0B};
inline constexpr ImplementationID kQVLBatchProcessorImpl{0x1B9D0C};
inline constexpr ImplementationID kVORABatchProcessDialogControllerImpl{0x1B9D0D};
inline constexpr ImplementationID kVORABatchProcessDialogObserverImpl{0x1B9D0E};
inline constexpr ImplementationID kQVLBatProcEditListDialogControllerImpl{0x1B9D0F};
inline constexpr ImplementationID kQVLBatProcEditListDialogObserverImpl{0x1B9D10};
inline constexpr ImplementationID kQVLBatProcDocWatchServiceProviderImpl{0x1B9D11};
inline constexpr ImplementationID kQVLBatProcDocWatchResponderImpl{0x1B9D12};
inline constexpr ImplementationID kQVLBatProcProgressDialogControllerImpl{0x1B9D13};
inline constexpr ImplementationID kQVLBatProcProgressDialogObserverImpl{0x1B9D14};
inline constexpr ImplementationID kQVLBatProcEditListBoxDDSourceImpl{0x1B9D15};
inline constexpr ImplementationID kQVLBatProcEditListBoxDDTargetImpl{0x1B9D16};
inline constexpr ImplementationID kQVLBatProcEditListDEHandlerImpl{0x1B9D17};
inline constexpr ImplementationID kVORAPicSearchPathDialogControllerImpl{0x1B9D18};
inline constexpr ImplementationID kVORAPicSearchPathDialogObserverImpl{0x1B9D19};
inline constexpr ImplementationID kVORAChangeKeysDialogControllerImpl{0x1B9D1A};
inline constexpr ImplementationID kVORAChangeKeysDialogObserverImpl{0x1B9D1B};
inline constexpr ImplementationID kVORAGlobalSearchPathsDialogControllerImpl{0x1B9D1C};
inline constexpr ImplementationID kVORAGlobalSearchPathsDialogObserverImpl{0x1B9D1D};
inline constexpr ImplementationID kVORADataPreviewDialogControllerImpl{0x1B9D1E};
inline constexpr ImplementationID kVORADataPreviewDialogObserverImpl{0x1B9D1F};
inline constexpr ImplementationID kVORADeletePhDialogControllerImpl{0x1B9D20};
inline constexpr ImplementationID kVORADeletePhDialogObserverImpl{0x1B9D21};
inline constexpr ImplementationID kVORAVarLnkRptDialogControllerImpl{0x1B9D22};
inline constexpr ImplementationID kVORAVarLnkRptDialogObserverImpl{0x1B9D23};
inline constexpr ImplementationID kVORAGetVlNameDialogControllerImpl{0x1B9D24};
inline constexpr ImplementationID kVORAGetVlNameDialogObserverImpl{0x1B9D25};
inline constexpr ImplementationID kVORADeleteGpDialogControllerImpl{0x1B9D26};
inline constexpr ImplementationID kVORADeleteGpDialogObserverImpl{0x1B9D27};
inline constexpr ImplementationID kVORAPDFPlacePrefsDialogControllerImpl{0x1B9D28};
inline constexpr ImplementationID kVORAPDFPlacePrefsDialogObserverImpl{0x1B9D29};
inline constexpr ImplementationID kVORAPDFPageDialogControllerImpl{0x1B9D2A};
inline constexpr ImplementationID kVORAPDFPageDialogObserverImpl{0x1B9D2B};
inline constexpr ImplementationID kVORASearchReplacePhDialogControllerImpl{0x1B9E00};
inline constexpr ImplementationID kVORASearchReplacePhDialogObserverImpl{0x1B9E01};
inline constexpr ImplementationID kVORALorrinSetupDialogControllerImpl{0x1B9E02};
inline constexpr ImplementationID kVORALorrinSetupDialogObserverImpl{0x1B9E03};
inline constexpr ImplementationID kVORALorrinPgNumWarnDialogControllerImpl{0x1B9E04};
inline constexpr ImplementationID kVORALorrinPgNumWarnDialogObserverImpl{0x1B9E05};
inline constexpr ImplementationID kVORALorrinChartTaggerPanelObserverImpl{0x1B9E06};
inline constexpr ImplementationID kVORAOutputPrefsDialogControllerImpl{0x1B9E07};
inline constexpr ImplementationID kVORAOutputPrefsDialogObserverImpl{0x1B9E08};
inline constexpr ImplementationID kVORAFrameTagAdornmentImpl{0x1B9E09};
inline constexpr ImplementationID kVORASplashScreenDialogObserverImpl{0x1B9E0B};
inline constexpr ImplementationID kVORASplashScreenDialogControllerImpl{0x1B9E0C};
inline constexpr ImplementationID kVORAVariableItemAdornmentImpl{0x1B9E0D};
inline constexpr ImplementationID kVORACommandInterceptorImpl{0x1B9E10};
inline constexpr ImplementationID kVORANumberingUtilityDialogControllerImpl{0x1B9E11};
inline constexpr ImplementationID kVORANumberingUtilityDialogObserverImpl{0x1B9E12};
inline constexpr ImplementationID kVORAConsecutiveNumberingDialogControllerImpl{0x1B9E13};
inline constexpr ImplementationID kVORAConsecutiveNumberingDialogObserverImpl{0x1B9E14};
inline constexpr ImplementationID kVORASequencePageItemsDialogControllerImpl{0x1B9E15};
inline constexpr ImplementationID kVORASequencePageItemsDialogObserverImpl{0x1B9E16};
inline constexpr ImplementationID kVORASequencePageItemsGridSizeDialogControllerImpl{0x1B9E17};
inline constexpr ImplementationID kVORASequencePageItemsGridSizeDialogObserverImpl{0x1B9E18};
inline constexpr ImplementationID kVORAPreFltRptDialogControllerImpl{0x1B9E19};
inline constexpr ImplementationID kVORAPreFltRptDialogObserverImpl{0x1B9E1A};
inline constexpr ImplementationID kVORALorrinChartTagAdornmentImpl{0x1B9E1B};
inline constexpr ImplementationID kVORALorrinChartTagTextAdornmentImpl{0x1B9E1C};
inline constexpr ImplementationID kKVTRGBColorSampleImpl{0x1B9E1D};
inline constexpr ImplementationID kVORAIDTagsPreviewDialogControllerImpl{0x1B9E1E};
inline constexpr ImplementationID kVORAIDTagsPreviewDialogObserverImpl{0x1B9E1F};
inline constexpr ImplementationID kVORAControlBoxTypePickerDialogControllerImpl{0x1B9E20};
inline constexpr ImplementationID kVORADataPreviewDlgDocWatchObserverImpl{0x1B9E21};
inline constexpr ImplementationID kVORAEditDataStringDialogControllerImpl{0x1B9E22};
inline constexpr ImplementationID kVORAEditDataStringDialogObserverImpl{0x1B9E23};
inline constexpr ImplementationID kVORAPassThruImageAdornmentImpl{0x1B9E24};
inline constexpr ImplementationID kVOFrameTagAdornmentImpl{0x1B9E25};
inline constexpr ImplementationID kVORADynOptMnuDynamicMenuImpl{0x1B9E27};
inline constexpr ImplementationID kPicIcoPictureWidgetEHImpl{0x1B9E28};
inline constexpr ImplementationID kVORAControlBoxTextAdornmentImpl{0x1B9E29};
inline constexpr ImplementationID kVORAOversetTxtRptDialogControllerImpl{0x1B9E2A};
inline constexpr ImplementationID kVORAOversetTxtRptDialogObserverImpl{0x1B9E2B};
inline constexpr ImplementationID kVORAGetRecordReferenceDialogControllerImpl{0x1B9E2C};
inline constexpr ImplementationID kVORAGetRecordReferenceDialogObserverImpl{0x1B9E2D};
inline constexpr ImplementationID kVORAVerifyDataFileDialogControllerImpl{0x1B9E2E};
inline constexpr ImplementationID kVORAVerifyDataFileDialogObserverImpl{0x1B9E2F};
inline constexpr ImplementationID kVORADataFilePathStaticTextWidgetTipImpl{0x1B9E30};
inline constexpr ImplementationID kVORAPDFPageTextAdornmentImpl{0x1B9E31};

struct ImplementationTableEntry {
  ImplementationID id;
  const char* className;
};

inline constexpr std::size_t kImplementationCount = 174;
inline constexpr std::array<ImplementationTableEntry, kImplementationCount> kImplementationTable{{
    {kQVLDataTagTableAttrImpl, "QVLDataTagTableAttr"},
    {kQVLDataTagTableReportImpl, "QVLDataTagTableReport"},
    {kQVLTableTagScriptProviderImpl, "QVLTableTagScriptProvider"},
    {kQVLClearTableOverridesCmdImpl, "QVLClearTableOverridesCmd"},
    {kQVLClearTableOverridesCmdDataImpl, "QVLClearTableOverridesCmdData"},
    {kVORAActionComponentImpl, "VORAActionComponent"},
    {kVORAVarLinkPanelObserverImpl, "VORAVarLinkPanelObserver"},
    {kVORASetTagDisplayedCmdImpl, "VORASetTagDisplayedCmd"},
    {kVORADataTagTextAdornmentImpl, "VORADataTagTextAdornment"},
    {kVORASetTagHilitedCmdImpl, "VORASetTagHilitedCmd"},
    {kVORASuiteTextASBImpl, "VORASuiteTextASB"},
    {kVORASuiteTextCSBImpl, "VORASuiteTextCSB"},
    {kVORASuiteTableASBImpl, "VORASuiteTableASB"},
    {kVORASuiteTableCSBImpl, "VORASuiteTableCSB"},
    {kVORAStartupShutdownImpl, "VORAStartupShutdown"},
    {kVORAIdleTaskImpl, "VORAIdleTask"},
    {kVORAAppPrefsImpl, "VORAAppPrefs"},
    {kVORAProgressDialogControllerImpl, "VORAProgressDialogController"},
    {kVORAMainPrefsDialogControllerImpl, "VORAMainPrefsDialogController"},
    {kVORAMainPrefsDialogObserverImpl, "VORAMainPrefsDialogObserver"},
    {kVORADbDefsDialogControllerImpl, "VORADbDefsDialogController"},
    {kVORADbDefsDialogObserverImpl, "VORADbDefsDialogObserver"},
    {kVORAGetNameDialogControllerImpl, "VORAGetNameDialogController"},
    {kVORAGetNameDialogObserverImpl, "VORAGetNameDialogObserver"},
    {kVORAEditDbDefDialogControllerImpl, "VORAEditDbDefDialogController"},
    {kVORAEditDbDefDialogObserverImpl, "VORAEditDbDefDialogObserver"},
    {kVORAFieldNamesDialogControllerImpl, "VORAFieldNamesDialogController"},
    {kVORAFieldNamesDialogObserverImpl, "VORAFieldNamesDialogObserver"},
    {kVORAVariableLinksDialogControllerImpl, "VORAVariableLinksDialogController"},
    {kVORAVariableLinksDialogObserverImpl, "VORAVariableLinksDialogObserver"},
    {kVORASearchCriteriaDialogControllerImpl, "VORASearchCriteriaDialogController"},
    {kVORASearchCriteriaDialogObserverImpl, "VORASearchCriteriaDialogObserver"},
    {kVORATallivoModuleImpl, "VORATallivoModule"},
    {kVORARastelmoModuleImpl, "VORARastelmoModule"},
    {kVORAVarLinkPanelControlViewImpl, "VORAVarLinkPanelControlView"},
    {kVORAVariableLinkOptionsDialogControllerImpl, "VORAVariableLinkOptionsDialogController"},
    {kVORAVariableLinkOptionsDialogObserverImpl, "VORAVariableLinkOptionsDialogObserver"},
    {kVORASetLorrinChartTagsDisplayedCmdImpl, "VORASetLorrinChartTagsDisplayedCmd"},
    {kKVTActionIDToPMStringDataImpl, "KVTActionIDToPMStringData"},
    {kVORAModalAlertDialogControllerImpl, "VORAModalAlertDialogController"},
    {kVORAModalAlertDialogObserverImpl, "VORAModalAlertDialogObserver"},
    {kVODataTagTextAdornmentImpl, "VODataTagTextAdornment"},
    {kVORAVariableLinkPanelDragSourceImpl, "VORAVariableLinkPanelDragSource"},
    {kVORAVariableLinkDEHandlerImpl, "VORAVariableLinkDEHandler"},
    {kVORAVariableLinkDEDataImpl, "VORAVariableLinkDEData"},
    {kVORAPageItemDDTargetVariableLinkFlavorHelperImpl,
     "VORAPageItemDDTargetVariableLinkFlavorHelper"},
    {kVORATablesDDTargetVariableLinkFlavorHelperImpl, "VORATablesDDTargetVariableLinkFlavorHelper"},
    {kVORAVariableLinksDialogCreatorImpl, "VORAVariableLinksDialogCreator"},
    {kVORAVariableLinksDlgPanelCreatorImpl, "VORAVariableLinksDlgPanelCreator"},
    {kVORAVariableLinksDlgPicturePanelCreatorImpl, "VORAVariableLinksDlgPicturePanelCreator"},
    {kVORAVariableLinksDlgArticlePanelCreatorImpl, "VORAVariableLinksDlgArticlePanelCreator"},
    {kVORAVariableLinksDlgGroupPicturePanelCreatorImpl,
     "VORAVariableLinksDlgGroupPicturePanelCreator"},
    {kVORAMergeDialogCreatorImpl, "VORAMergeDialogCreator"},
    {kVORAMergeDlgMainPanelCreatorImpl, "VORAMergeDlgMainPanelCreator"},
    {kVORAMergeDlgOptionsPanelCreatorImpl, "VORAMergeDlgOptionsPanelCreator"},
    {kVORAStaticTextWidgetTipImpl, "VORAStaticTextWidgetTip"},
    {kVORAProcessDocDialogCreatorImpl, "VORAProcessDocDialogCreator"},
    {kVORAProcessDocDlgMainPanelCreatorImpl, "VORAProcessDocDlgMainPanelCreator"},
    {kVORAProcessDocDlgOptionsPanelCreatorImpl, "VORAProcessDocDlgOptionsPanelCreator"},
    {kVORAEditRecordRangeDialogControllerImpl, "VORAEditRecordRangeDialogController"},
    {kVORAEditRecordRangeDialogObserverImpl, "VORAEditRecordRangeDialogObserver"},
    {kVORALabelSortDialogControllerImpl, "VORALabelSortDialogController"},
    {kVORALabelSortDialogObserverImpl, "VORALabelSortDialogObserver"},
    {kVORARecordDuplicationDialogControllerImpl, "VORARecordDuplicationDialogController"},
    {kVORARecordDuplicationDialogObserverImpl, "VORARecordDuplicationDialogObserver"},
    {kVORAVarTableEditAttrDialogControllerImpl, "VORAVarTableEditAttrDialogController"},
    {kVORAVarTableEditAttrDialogObserverImpl, "VORAVarTableEditAttrDialogObserver"},
    {kVORAActionFrameEditAttrDialogControllerImpl, "VORAActionFrameEditAttrDialogController"},
    {kVORAActionFrameEditAttrDialogObserverImpl, "VORAActionFrameEditAttrDialogObserver"},
    {kVORATableTaggerPrefsDialogControllerImpl, "VORATableTaggerPrefsDialogController"},
    {kVORATableTaggerPrefsDialogObserverImpl, "VORATableTaggerPrefsDialogObserver"},
    {kVORADocWatchServiceProviderImpl, "VORADocWatchServiceProvider"},
    {kVORADocWatchResponderImpl, "VORADocWatchResponder"},
    {kVORADocWatchObserverImpl, "VORADocWatchObserver"},
    {kVORADataTagManagerImpl, "VORADataTagManager"},
    {kVORAPriceStyleDialogControllerImpl, "VORAPriceStyleDialogController"},
    {kVORAPriceStyleDialogObserverImpl, "VORAPriceStyleDialogObserver"},
    {kVORAReportDialogControllerImpl, "VORAReportDialogController"},
    {kVORAReportDialogObserverImpl, "VORAReportDialogObserver"},
    {kVORAProcessDocumentDialogControllerImpl, "VORAProcessDocumentDialogController"},
    {kVORAProcessDocumentDialogObserverImpl, "VORAProcessDocumentDialogObserver"},
    {kVORAQuickSetupDialogControllerImpl, "VORAQuickSetupDialogController"},
    {kVORAQuickSetupDialogObserverImpl, "VORAQuickSetupDialogObserver"},
    {kVORAAssignPhDialogControllerImpl, "VORAAssignPhDialogController"},
    {kVORAAssignPhDialogObserverImpl, "VORAAssignPhDialogObserver"},
    {kVORAExportPrefsDialogControllerImpl, "VORAExportPrefsDialogController"},
    {kVORAExportPrefsDialogObserverImpl, "VORAExportPrefsDialogObserver"},
    {kVORAErrorPrefsDialogControllerImpl, "VORAErrorPrefsDialogController"},
    {kVORAErrorPrefsDialogObserverImpl, "VORAErrorPrefsDialogObserver"},
    {kVORANamePrefsDialogControllerImpl, "VORANamePrefsDialogController"},
    {kVORANamePrefsDialogObserverImpl, "VORANamePrefsDialogObserver"},
    {kVORARastelmoDialogControllerImpl, "VORARastelmoDialogController"},
    {kVORARastelmoDialogObserverImpl, "VORARastelmoDialogObserver"},
    {kVORASuiteFrameASBImpl, "VORASuiteFrameASB"},
    {kVORASuiteFrameLayoutCSBImpl, "VORASuiteFrameLayoutCSB"},
    {kSelectionExtVORASuiteFrameLayoutCSBImpl, "SelectionExt<VORASuiteFrameLayoutCSB>"},
    {kQVLBatchProcessorImpl, "QVLBatchProcessor"},
    {kVORABatchProcessDialogControllerImpl, "VORABatchProcessDialogController"},
    {kVORABatchProcessDialogObserverImpl, "VORABatchProcessDialogObserver"},
    {kQVLBatProcEditListDialogControllerImpl, "QVLBatProcEditListDialogController"},
    {kQVLBatProcEditListDialogObserverImpl, "QVLBatProcEditListDialogObserver"},
    {kQVLBatProcDocWatchServiceProviderImpl, "QVLBatProcDocWatchServiceProvider"},
    {kQVLBatProcDocWatchResponderImpl, "QVLBatProcDocWatchResponder"},
    {kQVLBatProcProgressDialogControllerImpl, "QVLBatProcProgressDialogController"},
    {kQVLBatProcProgressDialogObserverImpl, "QVLBatProcProgressDialogObserver"},
    {kQVLBatProcEditListBoxDDSourceImpl, "QVLBatProcEditListBoxDDSource"},
    {kQVLBatProcEditListBoxDDTargetImpl, "QVLBatProcEditListBoxDDTarget"},
    {kQVLBatProcEditListDEHandlerImpl, "QVLBatProcEditListDEHandler"},
    {kVORAPicSearchPathDialogControllerImpl, "VORAPicSearchPathDialogController"},
    {kVORAPicSearchPathDialogObserverImpl, "VORAPicSearchPathDialogObserver"},
    {kVORAChangeKeysDialogControllerImpl, "VORAChangeKeysDialogController"},
    {kVORAChangeKeysDialogObserverImpl, "VORAChangeKeysDialogObserver"},
    {kVORAGlobalSearchPathsDialogControllerImpl, "VORAGlobalSearchPathsDialogController"},
    {kVORAGlobalSearchPathsDialogObserverImpl, "VORAGlobalSearchPathsDialogObserver"},
    {kVORADataPreviewDialogControllerImpl, "VORADataPreviewDialogController"},
    {kVORADataPreviewDialogObserverImpl, "VORADataPreviewDialogObserver"},
    {kVORADeletePhDialogControllerImpl, "VORADeletePhDialogController"},
    {kVORADeletePhDialogObserverImpl, "VORADeletePhDialogObserver"},
    {kVORAVarLnkRptDialogControllerImpl, "VORAVarLnkRptDialogController"},
    {kVORAVarLnkRptDialogObserverImpl, "VORAVarLnkRptDialogObserver"},
    {kVORAGetVlNameDialogControllerImpl, "VORAGetVlNameDialogController"},
    {kVORAGetVlNameDialogObserverImpl, "VORAGetVlNameDialogObserver"},
    {kVORADeleteGpDialogControllerImpl, "VORADeleteGpDialogController"},
    {kVORADeleteGpDialogObserverImpl, "VORADeleteGpDialogObserver"},
    {kVORAPDFPlacePrefsDialogControllerImpl, "VORAPDFPlacePrefsDialogController"},
    {kVORAPDFPlacePrefsDialogObserverImpl, "VORAPDFPlacePrefsDialogObserver"},
    {kVORAPDFPageDialogControllerImpl, "VORAPDFPageDialogController"},
    {kVORAPDFPageDialogObserverImpl, "VORAPDFPageDialogObserver"},
    {kVORASearchReplacePhDialogControllerImpl, "VORASearchReplacePhDialogController"},
    {kVORASearchReplacePhDialogObserverImpl, "VORASearchReplacePhDialogObserver"},
    {kVORALorrinSetupDialogControllerImpl, "VORALorrinSetupDialogController"},
    {kVORALorrinSetupDialogObserverImpl, "VORALorrinSetupDialogObserver"},
    {kVORALorrinPgNumWarnDialogControllerImpl, "VORALorrinPgNumWarnDialogController"},
    {kVORALorrinPgNumWarnDialogObserverImpl, "VORALorrinPgNumWarnDialogObserver"},
    {kVORALorrinChartTaggerPanelObserverImpl, "VORALorrinChartTaggerPanelObserver"},
    {kVORAOutputPrefsDialogControllerImpl, "VORAOutputPrefsDialogController"},
    {kVORAOutputPrefsDialogObserverImpl, "VORAOutputPrefsDialogObserver"},
    {kVORAFrameTagAdornmentImpl, "VORAFrameTagAdornment"},
    {kVORASplashScreenDialogObserverImpl, "VORASplashScreenDialogObserver"},
    {kVORASplashScreenDialogControllerImpl, "VORASplashScreenDialogController"},
    {kVORAVariableItemAdornmentImpl, "VORAVariableItemAdornment"},
    {kVORACommandInterceptorImpl, "VORACommandInterceptor"},
    {kVORANumberingUtilityDialogControllerImpl, "VORANumberingUtilityDialogController"},
    {kVORANumberingUtilityDialogObserverImpl, "VORANumberingUtilityDialogObserver"},
    {kVORAConsecutiveNumberingDialogControllerImpl, "VORAConsecutiveNumberingDialogController"},
    {kVORAConsecutiveNumberingDialogObserverImpl, "VORAConsecutiveNumberingDialogObserver"},
    {kVORASequencePageItemsDialogControllerImpl, "VORASequencePageItemsDialogController"},
    {kVORASequencePageItemsDialogObserverImpl, "VORASequencePageItemsDialogObserver"},
    {kVORASequencePageItemsGridSizeDialogControllerImpl,
     "VORASequencePageItemsGridSizeDialogController"},
    {kVORASequencePageItemsGridSizeDialogObserverImpl,
     "VORASequencePageItemsGridSizeDialogObserver"},
    {kVORAPreFltRptDialogControllerImpl, "VORAPreFltRptDialogController"},
    {kVORAPreFltRptDialogObserverImpl, "VORAPreFltRptDialogObserver"},
    {kVORALorrinChartTagAdornmentImpl, "VORALorrinChartTagAdornment"},
    {kVORALorrinChartTagTextAdornmentImpl, "VORALorrinChartTagTextAdornment"},
    {kKVTRGBColorSampleImpl, "KVTRGBColorSample"},
    {kVORAIDTagsPreviewDialogControllerImpl, "VORAIDTagsPreviewDialogController"},
    {kVORAIDTagsPreviewDialogObserverImpl, "VORAIDTagsPreviewDialogObserver"},
    {kVORAControlBoxTypePickerDialogControllerImpl, "VORAControlBoxTypePickerDialogController"},
    {kVORADataPreviewDlgDocWatchObserverImpl, "VORADataPreviewDlgDocWatchObserver"},
    {kVORAEditDataStringDialogControllerImpl, "VORAEditDataStringDialogController"},
    {kVORAEditDataStringDialogObserverImpl, "VORAEditDataStringDialogObserver"},
    {kVORAPassThruImageAdornmentImpl, "VORAPassThruImageAdornment"},
    {kVOFrameTagAdornmentImpl, "VOFrameTagAdornment"},
    {kVORADynOptMnuDynamicMenuImpl, "VORADynOptMnuDynamicMenu"},
    {kPicIcoPictureWidgetEHImpl, "PicIcoPictureWidgetEH"},
    {kVORAControlBoxTextAdornmentImpl, "VORAControlBoxTextAdornment"},
    {kVORAOversetTxtRptDialogControllerImpl, "VORAOversetTxtRptDialogController"},
    {kVORAOversetTxtRptDialogObserverImpl, "VORAOversetTxtRptDialogObserver"},
    {kVORAGetRecordReferenceDialogControllerImpl, "VORAGetRecordReferenceDialogController"},
    {kVORAGetRecordReferenceDialogObserverImpl, "VORAGetRecordReferenceDialogObserver"},
    {kVORAVerifyDataFileDialogControllerImpl, "VORAVerifyDataFileDialogController"},
    {kVORAVerifyDataFileDialogObserverImpl, "VORAVerifyDataFileDialogObserver"},
    {kVORADataFilePathStaticTextWidgetTipImpl, "VORADataFilePathStaticTextWidgetTip"},
    {kVORAPDFPageTextAdornmentImpl, "VORAPDFPageTextAdornment"},
}};

// The entry of an ImplementationID; null when the plug-in has no such implementation.
const ImplementationTableEntry* FindImplementationEntry(ImplementationID id);
