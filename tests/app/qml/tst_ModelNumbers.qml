import QtQuick
import QtTest
import Rizozazez

// The model's whole-number fields reach the screens as numbers, so that
// arithmetic on them adds rather than joins text.
TestCase {
    name: "ModelNumbers"

    function test_counts_and_requests_are_numbers() {
        for (const field of ["documentCount", "revision", "searchHiddenRejected", "addFilterRequest",
                             "focusSearchRequest", "payoutsInReview", "storeSize"]) {
            compare(typeof AppModel[field], "number", field)
            compare(typeof (AppModel[field] + 1), "number", field)
        }
    }
}
