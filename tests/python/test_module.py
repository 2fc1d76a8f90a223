import _zalvorin_sql as z


def test_version():
    assert z.version() == "0.9.0"
    assert z.__version__ == "0.9.0"
