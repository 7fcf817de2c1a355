import QtQuick
import QtTest
import RzTest
import Rizozazez

// The model's whole-number fields reach the screens as numbers, so that
// arithmetic on them adds rather than joins text.
FrameTestCase {
    name: "ModelNumbers"

    function test_counts_and_requests_are_numbers() {
        const fields = [[AppModel, "documentCount"], [AppModel, "revision"],
                        [AppModel.documents, "searchHiddenRejected"],
                        [AppModel.documents, "addFilterRequest"],
                        [AppModel.documents, "focusSearchRequest"],
                        [AppModel.income, "payoutsInReview"], [AppModel.storeCare, "storeSize"]]
        for (const [owner, field] of fields) {
            compare(typeof owner[field], "number", field)
            compare(typeof (owner[field] + 1), "number", field)
        }
    }
}
