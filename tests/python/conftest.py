# Shared fixtures of the Python module's tests: the fixture folder tests/data.
import os
import pathlib

import pytest


@pytest.fixture
def data_dir():
    return pathlib.Path(os.environ.get("VYN_TEST_DATA_DIR",
                                       pathlib.Path(__file__).parent.parent / "data"))
